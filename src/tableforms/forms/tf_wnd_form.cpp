/*
 * Runs a window that shows one table in a grid with a tool bar, menus, a status bar and a prefix
 * search. The constructor builds the controls and the buttons and items of the command table; Init
 * then takes over table and description, binds the grid and decides what is offered, and must come
 * before any command runs, as many handlers use the table unchecked. Standard buttons, items and
 * keys meet in RunCommand, those of the description in ToolBtnClick. Closing passes CloseQuery and
 * then FormClose, which saves the layout and gives up the table. While prefixLive_ is false, the
 * search edit changes without starting a search.
 */
#include "tableforms/forms/tf_wnd_form.h"
#include "common/forms/mdi_placement.h"
#include "platform/db/field.h"

#include "tableforms/tf_fill_column.h"
#include "tableforms/forms/cargo_status_bar.h"
#include "tableforms/temp_cargo.h"
#include "tableforms/forms/tf_wnd_calendar.h"

#include "common/app_exception.h"
#include "common/forms/control_utils.h"
#include "common/forms/help_topic_forms.h"
#include "common/help_topic_request.h"
#include "common/help_topics.h"
#include "common/main_window.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/data_source.h"
#include "tableforms/form_locks.h"
#include "tableforms/forms/inplace_edit.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/forms/tf_grid_commands.h"
#include "tableforms/forms/tf_row_marks.h"
#include "tableforms/tf_event_procs.h"
#include "tables/xcopy_record.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_toolbar.h"
#include "tableforms/tf_utils.h"
#include "tableforms/prefix_search.h"
#include "tableforms/tf_refresh.h"
#include "tableforms/tt_man.h"
#include "tableforms/tf_files.h"
#include "tables/cond_editors.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>

namespace {

namespace Txt {
inline constexpr char16_t CloseQuestion[] = u"Закрыть табличную форму?";
inline constexpr char16_t SortStatus[] = u"Сортировка: ";
inline constexpr char16_t FindLabel[] = u"Поиск";
// They join the main window's menus, so their letters are none of the main menu's.
inline constexpr char16_t EditMenu[] = u"Прав&ка";
inline constexpr char16_t ServiceMenu[] = u"Серв&ис";
inline constexpr char16_t ChoiceItem[] = u"Выбор без возврата к форме выбора";
inline constexpr char16_t ChoiceNotFound[] = u"Выбранная строка не найдена в форме выбора";
inline constexpr char16_t StandardReport[] = u"Стандартный отчет по табличной форме";
inline constexpr char16_t NoMemoFields[] = u"В таблице нет полей с многострочным текстом";
inline constexpr char16_t LockedOperation[] = u"эта операция закрыта";
}  // namespace Txt

// The command table uses null for a text it lacks, which becomes an empty string here.
QString T(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

// The number of button slots BuildCommands makes for items of the description; BindToolBar gives
// no button to items beyond them.
constexpr int kToolButtons = 11;

// Glyphs of the standard buttons from the style (the panel shows glyphs, the hints name them).
QStyle::StandardPixmap ButtonGlyph(const char* button)
{
    // The names must match the Button names in TfCommands. An unknown one falls through to
    // SP_CustomBase, which stands for no standard picture.
    static const std::pair<const char*, QStyle::StandardPixmap> glyphs[] = {
        {"ScrFormBtn", QStyle::SP_FileDialogDetailedView}, {"SaveBtn", QStyle::SP_DialogSaveButton},
        {"CancelBtn", QStyle::SP_DialogCancelButton},      {"NewRecBtn", QStyle::SP_FileIcon},
        {"DelRecBtn", QStyle::SP_TrashIcon},              {"SortBtn", QStyle::SP_ArrowDown},
        {"TotalsBtn", QStyle::SP_FileDialogInfoView},     {"FilterBtn", QStyle::SP_FileDialogContentsView},
        {"FindBtn", QStyle::SP_FileDialogStart},          {"FindNextBtn", QStyle::SP_ArrowForward},
        {"LookupBtn", QStyle::SP_DirOpenIcon},            {"PrintBtn", QStyle::SP_FileDialogListView},
        {"btExcel", QStyle::SP_DriveFDIcon},              {"ExportToDBF", QStyle::SP_DriveHDIcon},
        {"HelpBtn", QStyle::SP_DialogHelpButton},         {"CloseBtn", QStyle::SP_DialogCloseButton},
    };
    for (const auto& [name, glyph] : glyphs)
        if (qstrcmp(name, button) == 0) return glyph;
    return QStyle::SP_CustomBase;
}

// The help file of the window's topic, else the program's; empty when there is none.
QString HelpFileOf(const TTfInfo* info)
{
    const THelpTopicRequest r = ResolveHelpTopicText(info ? info->HelpID : QString(), ApplicationHelpFile());
    return r.open ? r.file : QString();
}

// Either way of printing is enough: the program's standard report or the component's own handler,
// which ReportBtnClick prefers.
bool Printable(const TTfWndForm& f)
{
    return bool(TfWndServices().PrintStandard) || (f.Com() && f.Com()->OnPrintClick);
}

}  // namespace

TTfWndServices& TfWndServices()
{
    // One set of hooks for the whole process. OfferCommands looks at them during Init, so a hook
    // set later does not bring its command into a window that is already open.
    static TTfWndServices services;
    return services;
}

// The commands as the window offers them, in the order of the panel and the popup. A command
// whose service the program lacks is not offered: neither its button nor its items appear.
const std::vector<TTfCommand>& TfCommands()
{
    // Each entry gives the handler name, the button, the popup text and key, the main-menu text
    // and key, the lock text, the hint, the function to run and an optional test whether the
    // command is offered. Null leaves that part out. The handler name is the identity of a
    // command: RunCommand looks it up, and the items are named after it, as in
    // "SaveBtnClick_popup". BuildCommands hangs separators and the free tool slots on certain
    // names, so the order shapes the bar and the menus.
    static const std::vector<TTfCommand> commands{
        {"ScrFormBtnClick", "ScrFormBtn", u"Экранная форма...", "F9", u"Экранная форма", "F9",
         Txt::LockedOperation, u"Экранная форма|", [](TTfWndForm& f) { f.ScrFormBtnClick(); }},
        {"SaveBtnClick", "SaveBtn", u"Сохранить изменения", "Ctrl+S", u"&Записать", "Ctrl+S",
         Txt::LockedOperation, u"Сохранить запись|", [](TTfWndForm& f) { f.SaveBtnClick(); }},
        {"CancelBtnClick", "CancelBtn", u"Отменить изменения", "Esc", u"&Отменить", "Esc",
         Txt::LockedOperation, u"Отменить изменения|", [](TTfWndForm& f) { f.CancelBtnClick(); }},
        {"InsRecItemClick", nullptr, u"Вставить строку", "Ctrl+I", u"&Вставить строку", "Ctrl+I",
         u"добавлять строки нельзя", nullptr, [](TTfWndForm& f) { f.InsRecItemClick(); }},
        {"NewRecBtnClick", "NewRecBtn", u"Добавить строку", "Ctrl+N", u"&Добавить строку", "Ctrl+N",
         u"добавлять строки нельзя", u"Новая запись|", [](TTfWndForm& f) { f.NewRecBtnClick(); }},
        {"DelRecBtnClick", "DelRecBtn", u"Удалить строку", "F4", u"&Удалить строку", "F4",
         u"удалять строки нельзя", u"Удалить запись|", [](TTfWndForm& f) { f.DelRecBtnClick(); }},
        {"mnRefreshClick", nullptr, u"Обновить таблицу", "Ctrl+R", u"О&бновить", "Ctrl+R",
         u"обновлять таблицу нельзя", nullptr, [](TTfWndForm& f) { f.mnRefreshClick(); }},
        {"TotalsBtnClick", "TotalsBtn", u"Подсчет итогов...", "F2", nullptr, nullptr, u"подсчет итогов закрыт",
         u"Итоги|", [](TTfWndForm& f) { f.TotalsBtnClick(); }, [](const TTfWndForm&) { return HasQuickTotalsWindow(); }},
        {"FilterBtnClick", "FilterBtn", u"Фильтр...", "F6", nullptr, nullptr, u"фильтр менять нельзя", u"Фильтр|",
         [](TTfWndForm& f) { f.FilterBtnClick(); }, [](const TTfWndForm&) { return HasEditCondGroup(); }},
        {"FindBtnClick", "FindBtn", u"Поиск...", "F5", nullptr, nullptr, u"поиск записей закрыт", u"Поиск сначала|",
         [](TTfWndForm& f) { f.FindBtnClick(); }, [](const TTfWndForm&) { return HasEditCondGroup(); }},
        {"FindNextBtnClick", "FindNextBtn", u"Поиск следующего", "Alt+F5", nullptr, nullptr, u"поиск записей закрыт",
         u"Поиск следующего|", [](TTfWndForm& f) { f.FindNextBtnClick(); }, [](const TTfWndForm&) { return HasEditCondGroup(); }},
        {"SortBtnClick", "SortBtn", u"Сортировка...", "Ctrl+O", nullptr, nullptr,
         u"сортировку менять нельзя", u"Сортировка|", [](TTfWndForm& f) { f.SortBtnClick(); }},
        {"LookupBtnClick", "LookupBtn", u"Справочник...", "F7", nullptr, nullptr, u"выбор из справочника закрыт",
         u"Выбрать из справочника|", [](TTfWndForm& f) { f.LookupBtnClick(); }},
        {"ReportBtnClick", "PrintBtn", u"Отчет...", "F8", u"Печать...", "F8", u"печать форм закрыта", u"Печать|",
         [](TTfWndForm& f) { f.ReportBtnClick(); }, &Printable},
        {"MSExcelClick", "btExcel", nullptr, nullptr, u"Экспорт в MS Excel", "Ctrl+X", Txt::LockedOperation,
         u"Экспорт в\nMS Excel|", [](TTfWndForm& f) { f.MSExcelClick(); },
         [](const TTfWndForm&) { return bool(TfWndServices().ExportGridToSheet); }},
        {"ExportToDBFClick", "ExportToDBF", nullptr, nullptr, u"Экспорт в DBF", "Ctrl+B", Txt::LockedOperation,
         u"Экспорт в\nформат DBF", [](TTfWndForm& f) { f.ExportToDBFClick(); },
         [](const TTfWndForm&) { return bool(TfWndServices().ExportTableToDBF); }},
        {"miCutClick", nullptr, u"Вырезать", "Shift+Del", nullptr, nullptr, nullptr, nullptr,
         [](TTfWndForm& f) { f.miCutClick(); }},
        {"miCopyClick", nullptr, u"Копировать", "Ctrl+Ins", nullptr, nullptr, nullptr, nullptr,
         [](TTfWndForm& f) { f.miCopyClick(); }},
        {"miPasteClick", nullptr, u"Вставить", "Shift+Ins", nullptr, nullptr, nullptr, nullptr,
         [](TTfWndForm& f) { f.miPasteClick(); }},
        // The lock text of clearing is asked by the command itself: deleting in the cell is free.
        {"miDelClick", nullptr, u"Удалить", "Del", nullptr, nullptr, nullptr, nullptr,
         [](TTfWndForm& f) { f.miDelClick(); }},
        {"CopyFieldItemClick", nullptr, u"Скопировать поле", "F3", nullptr, nullptr, Txt::LockedOperation, nullptr,
         [](TTfWndForm& f) { f.CopyFieldItemClick(); }},
        // Hidden and disabled until application code shows them on its window.
        {"FillColItemClick", nullptr, u"Заполнить колонку...", "Alt+F3", nullptr, nullptr, Txt::LockedOperation,
         nullptr, [](TTfWndForm& f) { f.FillColItemClick(); }, [](const TTfWndForm&) { return false; }},
        {"CopyRecItemClick", nullptr, u"Новая из текущей", "Ctrl+F3", nullptr, nullptr, Txt::LockedOperation, nullptr,
         [](TTfWndForm& f) { f.CopyRecItemClick(); }, [](const TTfWndForm&) { return false; }},
        {"FixColumnItemClick", nullptr, u"Фиксация колонки", "Alt+F2", nullptr, nullptr, nullptr, nullptr,
         [](TTfWndForm& f) { f.FixColumnItemClick(); }},
        {"PrefFindItemClick", nullptr, u"Подстрочный поиск", "Ctrl+F", nullptr, nullptr, nullptr, nullptr,
         [](TTfWndForm& f) { f.PrefFindItemClick(); }},
        {"miMemoEditClick", nullptr, u"Многострочный текст...", "Shift+F9", nullptr, nullptr, Txt::LockedOperation,
         nullptr, [](TTfWndForm& f) { f.miMemoEditClick(); }},
        {"miBLOBFileClick", nullptr, u"Файл...", "Ctrl+F8", nullptr, nullptr, Txt::LockedOperation, nullptr,
         [](TTfWndForm& f) { FileCommand(*f.Table(), &f.Grid()); },
         [](const TTfWndForm& f) { return f.Table() && HasFileFields(*f.Table()); }},
        {"HelpBtnClick", "HelpBtn", nullptr, nullptr, nullptr, nullptr, nullptr, u"Справка|",
         [](TTfWndForm& f) { f.HelpBtnClick(); }},
        {"CloseBtnClick", "CloseBtn", nullptr, nullptr, nullptr, nullptr, nullptr, u"Закрыть форму|",
         [](TTfWndForm& f) { f.CloseBtnClick(); }},
    };
    return commands;
}

namespace {

// Null for a handler that is not in the table. AfterPopup relies on "miDelClick" being there and
// does not test the result.
const TTfCommand* FindCommand(const char* handler)
{
    for (const TTfCommand& cmd : TfCommands())
        if (qstrcmp(cmd.Handler, handler) == 0) return &cmd;
    return nullptr;
}

}  // namespace

// The grid of the window: it tells the window of a column entered and of a double click,
// and lets the clipboard commands ask whether the cell may change.
class TTfWndGrid final : public TXDBGrid {
public:
    TTfWndGrid(QWidget* parent, TTfWndForm* form) : TXDBGrid(parent), form_(form) {}

protected:
    bool SelectCell(int col, int row) override
    {
        // The base class answers first, but the current column changes only after this function
        // returns, so Col() still gives the old one below.
        const bool moved = TXDBGrid::SelectCell(col, row);
        if (col != Col() && !colPending_) {
            // The column becomes current after this answer; it is entered once it is.
            colPending_ = true;
            // Queued, because ColEnterEvent reads the selected field, which is still the old one
            // now. colPending_ lets several moves before the next turn of the event loop end in
            // one call. With the grid as context, the call is dropped if the grid is destroyed
            // first.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    colPending_ = false;
                    form_->ColEnterEvent();
                },
                Qt::QueuedConnection);
        }
        return moved;
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        // The grid handles the double click first; the window then opens the screen form or the
        // text editor.
        TXDBGrid::mouseDoubleClickEvent(e);
        form_->GridDblClick();
    }

private:
    TTfWndForm* form_;
    bool colPending_ = false;
};

namespace {

// The key of a command's text, read once per process: every window makes the same items.
const QKeySequence& CommandKey(const char* key)
{
    // A std::map leaves its entries in place when others are added, so the returned reference
    // stays valid.
    static std::map<QByteArray, QKeySequence> keys;
    const QByteArray text(key);
    auto it = keys.find(text);
    if (it == keys.end()) it = keys.emplace(text, QKeySequence(QString::fromLatin1(key))).first;
    return it->second;
}

}  // namespace

QIcon TfStandardIcon(const QStyle& style, QStyle::StandardPixmap glyph)
{
    // The glyph alone is the key: the style passed with the first request draws the icon that
    // later requests get, whatever style they pass.
    static std::map<QStyle::StandardPixmap, QIcon> icons;
    auto it = icons.find(glyph);
    if (it == icons.end()) it = icons.emplace(glyph, style.standardIcon(glyph)).first;
    return it->second;
}

QString TfStandardReportCaption() { return T(Txt::StandardReport); }

// The outer window of a form: its MDI subwindow, the dialog it stands in, or the form itself. Only
// the direct parent is looked at. Title, visibility, closing and placement concern this window and
// not the form inside it.
QWidget* TfWindowFrame(QWidget* form)
{
    if (!form) return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) return sub;
    if (auto* dialog = qobject_cast<QDialog*>(form->parentWidget())) return dialog;
    return form;
}

TTfWndForm::TTfWndForm(QWidget* parent) : QWidget(parent)
{
    // Closing does not delete the form; whoever holds it does. The controls come before the
    // commands, which put their buttons and items into the tool bar and the menus made there.
    setAttribute(Qt::WA_DeleteOnClose, false);
    BuildControls();
    BuildCommands();
}

// A window destroyed without having been closed still saves its layout and gives up its table.
// With release false the closing event procedure is not run, so nothing can refuse.
TTfWndForm::~TTfWndForm()
{
    if (!closed_) FormClose(false);
}

void TTfWndForm::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolPanel_ = new QToolBar(this);
    toolPanel_->setObjectName(QStringLiteral("ToolPanel"));
    toolPanel_->setVisible(false);
    layout->addWidget(toolPanel_);

    auto* tfCt = new QWidget(this);
    tfCt->setObjectName(QStringLiteral("TfCt"));
    auto* ctLayout = new QVBoxLayout(tfCt);
    ctLayout->setContentsMargins(0, 0, 0, 0);
    ctLayout->setSpacing(0);
    // InitCalendar finds the splitter by this object name and BuildCalendarPage puts its panel to
    // the left of the grid.
    auto* gridArea = new QSplitter(Qt::Horizontal, tfCt);
    gridArea->setObjectName(QStringLiteral("CalendarSplitter"));
    gridArea->setChildrenCollapsible(false);
    grid_ = new TTfWndGrid(gridArea, this);
    grid_->setObjectName(QStringLiteral("Grid"));
    // Down on the last row adds a record as "Добавить строку" would, unless the component
    // adds its records its own way.
    grid_->CanAppend = [this] {
        // The same conditions as for the button: a disabled "NewRecBtn" or a lock on its command
        // forbids the new record here too. The lock is asked last, once the other two tests have
        // passed.
        if (com_ && com_->OnPlusRecord) return false;
        if (QToolButton* b = Button(QStringLiteral("NewRecBtn")); b && !b->isEnabled()) return false;
        for (const TTfCommand& cmd : TfCommands())
            if (qstrcmp(cmd.Handler, "NewRecBtnClick") == 0 && cmd.LockText && CheckFormLocked(this, T(cmd.LockText)))
                return false;
        return true;
    };
    QFont bold = grid_->font();
    bold.setBold(true);
    gridArea->addWidget(grid_);
    // The popup menu is made further down, so this only creates the calendar's action and the
    // holder of its page.
    BuildCalendarItem();
    ctLayout->addWidget(gridArea, 1);

    auto* bottom = new QWidget(tfCt);
    bottom->setObjectName(QStringLiteral("BottomPanel"));
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    statusBar_ = new QStatusBar(bottom);
    statusBar_->setObjectName(QStringLiteral("StatusBar"));
    statusBar_->setSizeGripEnabled(false);
    bottomLayout->addWidget(statusBar_, 1);
    findPanel_ = new QWidget(bottom);
    findPanel_->setObjectName(QStringLiteral("FindPanel"));
    auto* findLayout = new QHBoxLayout(findPanel_);
    findLayout->setContentsMargins(4, 0, 4, 0);
    auto* label = new QLabel(T(Txt::FindLabel), findPanel_);
    prefixEdit_ = new QLineEdit(findPanel_);
    prefixEdit_->setObjectName(QStringLiteral("PrefixEdit"));
    prefixEdit_->setFocusPolicy(Qt::ClickFocus);
    label->setBuddy(prefixEdit_);
    findLayout->addWidget(label);
    findLayout->addWidget(prefixEdit_);
    bottomLayout->addWidget(findPanel_);
    ctLayout->addWidget(bottom);
    layout->addWidget(tfCt, 1);

    connect(prefixEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Texts written by the window itself come with prefixLive_ false and start no search. An
        // emptied edit leaves the grid on its current record.
        if (!prefixLive_ || text.isEmpty() || !table_) return;
        FindRecord(text, int(text.size()));
    });

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu"));
    editMenu_ = new QMenu(T(Txt::EditMenu), this);
    editMenu_->setObjectName(QStringLiteral("MainMenu1"));
    serviceMenu_ = new QMenu(T(Txt::ServiceMenu), this);
    serviceMenu_->menuAction()->setVisible(false);
}

void TTfWndForm::BuildCommands()
{
    auto addToolSlots = [this] {
        // The slots are made once and stay hidden; BindToolBar fills them from the front with the
        // items of the description.
        for (int i = 0; i < kToolButtons; ++i) {
            auto* button = new QToolButton(toolPanel_);
            button->setObjectName(QStringLiteral("Tool%1Btn").arg(i + 1));
            button->setFocusPolicy(Qt::NoFocus);
            connect(button, &QToolButton::clicked, this, [this, button] { ToolBtnClick(button); });
            // In a tool bar the action returned by addWidget, not the button, decides whether the
            // button is shown. It is kept in the "placed" property for the places that show or
            // hide buttons later.
            QAction* placed = toolPanel_->addWidget(button);
            placed->setVisible(false);
            button->setProperty("placed", QVariant::fromValue<QObject*>(placed));
            toolBtns_.push_back(button);
        }
        toolPanel_->addSeparator()->setObjectName(QStringLiteral("Bevel3"));
    };
    for (const TTfCommand& cmd : TfCommands()) {
        const QString handler = QString::fromLatin1(cmd.Handler);
        // Holds its own copy of the handler name, since the signals come long after this loop.
        auto run = [this, handler] { RunCommand(handler); };
        // The slots go in before the help button, so the buttons of the description stand between
        // the standard ones and help and close.
        if (handler == QLatin1String("HelpBtnClick")) addToolSlots();
        if (handler == QLatin1String("MSExcelClick")) editMenu_->addSeparator();
        if (cmd.Button) {
            auto* button = new QToolButton(toolPanel_);
            button->setObjectName(QString::fromLatin1(cmd.Button));
            // The part before "|" is the hint. In "Экспорт в\nMS Excel|" the tool tip keeps the
            // line break, while the button text gets a blank instead.
            const QString hint = T(cmd.Hint).section(QLatin1Char('|'), 0, 0);
            button->setText(cmd.Popup ? T(cmd.Popup) : QString(hint).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            button->setIcon(TfStandardIcon(*style(), ButtonGlyph(cmd.Button)));
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            button->setToolTip(hint);
            button->setFocusPolicy(Qt::NoFocus);
            connect(button, &QToolButton::clicked, this, run);
            button->setProperty("placed", QVariant::fromValue<QObject*>(toolPanel_->addWidget(button)));
        }
        if (cmd.Popup) {
            QAction* action = popup_->addAction(T(cmd.Popup));
            action->setObjectName(handler + QStringLiteral("_popup"));
            if (cmd.PopupKey) action->setShortcut(CommandKey(cmd.PopupKey));
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // Adding the action to the window as well makes its key work while the menu is closed;
            // an action that sits in the menu alone is not heard by the window's children.
            addAction(action);
            connect(action, &QAction::triggered, this, run);
        }
        if (cmd.MainItem) {
            QAction* action = editMenu_->addAction(T(cmd.MainItem));
            action->setObjectName(handler + QStringLiteral("_main"));
            if (cmd.MainKey) action->setShortcut(CommandKey(cmd.MainKey));
            // The popup's action serves the key inside the window; the merged menu shows it.
            // The two exports have no popup item: their own keys serve them.
            action->setShortcutContext(cmd.Popup ? Qt::WidgetShortcut : Qt::WidgetWithChildrenShortcut);
            if (!cmd.Popup) addAction(action);
            connect(action, &QAction::triggered, this, run);
        }
        if (handler == QLatin1String("SaveBtnClick")) toolPanel_->addSeparator()->setObjectName(QStringLiteral("Bevel1"));
        if (handler == QLatin1String("DelRecBtnClick"))
            toolPanel_->addSeparator()->setObjectName(QStringLiteral("Bevel2"));
        if (handler == QLatin1String("ReportBtnClick")) popup_->addSeparator();
    }
    // F1 goes through the form, not through an item.
    auto* help = new QAction(this);
    // A separate action, as the help command has no menu item. OfferCommands switches it off when
    // there is no help file or the component handles keys itself.
    help->setObjectName(QStringLiteral("HelpKey"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(help);
    connect(help, &QAction::triggered, this, [this] { RunCommand(QStringLiteral("HelpBtnClick")); });
    // The row-mark items wait, hidden, for the marks of application code.
    static const std::pair<const char*, const char*> marks[] = {
        {"InsItem", "Ins"}, {"AltInsItem", "Alt+Ins"}, {"ColorItem", "Ctrl+F9"}};
    for (const auto& [name, key] : marks) {
        QAction* item = popup_->addAction(QString());
        item->setObjectName(QString::fromLatin1(name));
        item->setShortcut(CommandKey(key));
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        item->setVisible(false);
        item->setEnabled(false);
        addAction(item);
    }
    QAction* choice = popup_->addAction(T(Txt::ChoiceItem));
    // Also the mark before which InitCalendar inserts the calendar item. SetChoiceMode shows it.
    choice->setObjectName(QStringLiteral("ChoiceItem"));
    choice->setVisible(false);
    connect(choice, &QAction::triggered, this, [this] { ChooseWithoutReturn(); });
    connect(popup_, &QMenu::aboutToShow, this, [this] { OnPopupEvent(); });
    connect(popup_, &QMenu::aboutToHide, this, [this] {
        // The items' own signals come after the hide: the keys are restored once they ran.
        QMetaObject::invokeMethod(this, [this] { AfterPopup(); }, Qt::QueuedConnection);
    });
}

// Finds the action by its name anywhere below the window: "SaveBtnClick" gives
// "SaveBtnClick_popup". Null for a command without a popup item, such as the two exports, so most
// callers test the result.
QAction* TTfWndForm::PopupAction(const QString& handler) const
{
    return findChild<QAction*>(handler + QStringLiteral("_popup"));
}

QAction* TTfWndForm::MainMenuAction(const QString& handler) const
{
    return findChild<QAction*>(handler + QStringLiteral("_main"));
}

QWidget* TTfWndForm::ToolPanel() const { return toolPanel_; }

QAction* TTfWndForm::PopupItem(const QString& objectName) const { return popup_->findChild<QAction*>(objectName); }

QToolButton* TTfWndForm::Button(const QString& name) const { return toolPanel_->findChild<QToolButton*>(name); }

// Takes over the table and the description; the component, which may be null, is deleted in
// FormClose only if ownsCom is set. The order counts: the grid needs the data source,
// OfferCommands must run before the SetCommandEnabled calls, the tool items may claim standard
// items whose state is already set, and the calendar filters the table last.
void TTfWndForm::Init(std::unique_ptr<TXTable> table, std::unique_ptr<TTfInfo> info, TTfCom* com, bool ownsCom)
{
    GetPrompts().ProcessMessages();
    table_ = std::move(table);
    info_ = std::move(info);
    ownsCom_ = ownsCom;
    // A filter the table arrives with becomes the window's own server filter. ApplyCalendarFilter
    // later replaces the table's filter by the text built from these filters, which would
    // otherwise lose it.
    if (table_->Filtered() && !table_->Filter().trimmed().isEmpty()) {
        initialFilterMoved_ = true;
        WindowFilter()->SQL = table_->Filter();
    }
    source_ = std::make_unique<TDataSource>();
    source_->SetDataSet(table_.get());
    // Moving to another record forgets the typed prefix; the search itself moves with the
    // edit not live and keeps its text.
    source_->OnDataChange = [this](TDataSource&, TField* field) {
        // A field that is not null means a change inside the record, not a move, and keeps the
        // typed prefix. Clearing runs with prefixLive_ false, so the edit starts no search.
        if (field || !prefixLive_ || prefixEdit_->text().isEmpty()) return;
        prefixLive_ = false;
        prefixEdit_->clear();
        prefixLive_ = true;
    };
    // The caption the component set before it had a window (its OnInit) is the window's.
    const QString comCaption = com ? com->Caption() : QString();
    // The component gets plain pointers to the form, the table, the description and the grid; this
    // window stays the owner, and FormClose takes the pointers back.
    if (com) {
        com_ = com;
        com->Form = this;
        com->Table = table_.get();
        com->Info = info_.get();
        com->Grid = static_cast<TXCustomDBGrid*>(grid_);
        grid_->BeforeEditCell = [this](QObject*) { BeforeEditCellEvent(); };
        grid_->AfterEditCell = [this](QObject*) { AfterEditCellEvent(); };
    }
    QString caption;
    if (comCaption.isEmpty()) {
        const TRestrictInfo& restrict = table_->RestrictInfo;
        caption = info_->Title;
        // For a restricted table each "@" in the title gives way to the first key value: "Счет @"
        // with the value 42 becomes "Счет 42".
        if (restrict.NumKeyVals > 0) caption.replace(QLatin1Char('@'), restrict.KeyVal[0]);
    } else {
        caption = comCaption;
    }
    SetCaption(caption);
    BindToolBar();
    grid_->SetupColumns(*info_, source_.get(), false);
    grid_->SetDataSource(source_.get());
    // A restriction set while the window is open hides or locks its key columns.
    table_->OnFixedFieldsChanged = [this] {
        if (!info_) return;
        // Setting up the columns anew loses the selected one. The field belongs to the table and
        // not to a column, so it can be remembered and looked for among the new columns; if its
        // column is gone, nothing is selected here.
        const TField* selected = grid_->SelectedField();
        grid_->SetupColumns(*info_, source_.get(), false);
        for (int i = 0; selected && i < grid_->Columns().Count(); ++i)
            if (grid_->Columns()[i].Field() == selected) grid_->SetSelectedIndex(i);
    };
    SetFilterCaption();
    // The first column was not entered by a move, so the state of the lookup button is worked out
    // here once.
    ColEnterEvent();
    // Must precede the SetCommandEnabled calls: those enable visible items only, so a command that
    // is not offered stays disabled.
    OfferCommands();
    SetCommandEnabled("FindBtnClick", info_->Conds.Count() > 0);
    SetCommandEnabled("FilterBtnClick", info_->Conds.Count() > 0);
    SetCommandEnabled("FindNextBtnClick", info_->Conds.HasConditions());
    SetCommandEnabled("TotalsBtnClick", info_->Totals.Count() > 0);
    // The search panel appears if at least one usable order allows prefix search. Whether the edit
    // can be used under the current order is decided in ShowStatus, each time the order may have
    // changed.
    bool prefix = false;
    for (int n = 0; n < table_->Orders().Count(); ++n) {
        const TOrder* order = table_->Orders().GetItem(n);
        prefix = prefix || (order->Usable && order->PrefixSearch);
    }
    findPanel_->setVisible(prefix);
    if (QAction* a = PopupAction(QStringLiteral("PrefFindItemClick"))) a->setVisible(prefix), a->setEnabled(prefix);
    // A component with its own append command and no insert one takes insertion away.
    if (com && com->OnPlusRecord && !com->OnInsRecord) {
        if (QAction* a = PopupAction(QStringLiteral("InsRecItemClick"))) a->setEnabled(false);
        if (QAction* a = MainMenuAction(QStringLiteral("InsRecItemClick"))) a->setEnabled(false);
    }
    ShowStatus();
    // Enabled by a screen form named in the description or by the component's own way of opening
    // one, the two ways CallScrForm knows.
    SetCommandEnabled("ScrFormBtnClick", !info_->ScrForm.trimmed().isEmpty() || (com && com->OnCallScrForm()));
    // After the enabling above, because an item taken over by its key is shown and enabled
    // whatever its state was.
    BindToolMenuItems();
    if (!TfHasMemoFields(*grid_))
        if (QAction* a = PopupAction(QStringLiteral("miMemoEditClick"))) a->setVisible(false);
    InitCalendar();
}

// Shows or hides the button and both items of each command together. Hidden items are also
// disabled, so that their keys run nothing; offered ones keep their state, which Init sets
// afterwards. For help the test is whether a help file is found.
void TTfWndForm::OfferCommands()
{
    for (const TTfCommand& cmd : TfCommands()) {
        bool offered = !cmd.Offered || cmd.Offered(*this);
        if (qstrcmp(cmd.Handler, "HelpBtnClick") == 0) offered = !HelpFileOf(info_.get()).isEmpty();
        const QString handler = QString::fromLatin1(cmd.Handler);
        if (QToolButton* b = cmd.Button ? Button(QString::fromLatin1(cmd.Button)) : nullptr)
            static_cast<QAction*>(b->property("placed").value<QObject*>())->setVisible(offered);
        for (QAction* a : {PopupAction(handler), MainMenuAction(handler)}) {
            if (!a) continue;
            a->setVisible(offered);
            if (!offered) a->setEnabled(false);
        }
    }
    if (QAction* f1 = findChild<QAction*>(QStringLiteral("HelpKey")))
        f1->setEnabled(!HelpFileOf(info_.get()).isEmpty() && !(com_ && com_->OnKeyDown));
}

// True only if the topic resolves to a page of the window's own. Otherwise HelpBtnClick falls back
// to the index of the help file.
bool TTfWndForm::HelpTopicExists() const
{
    if (!info_ || info_->HelpID.trimmed().isEmpty()) return false;
    const THelpTopicRequest request = ResolveHelpTopicText(info_->HelpID, ApplicationHelpFile());
    return request.open && ResolveHelpTopic(request.file, request.topic).own;
}

// Switches the button and both menu items together. An invisible item is left alone, so a command
// that OfferCommands withdrew cannot come back through its key.
void TTfWndForm::SetCommandEnabled(const char* handler, bool enabled)
{
    for (const TTfCommand& cmd : TfCommands()) {
        if (qstrcmp(cmd.Handler, handler) != 0) continue;
        if (QToolButton* b = cmd.Button ? Button(QString::fromLatin1(cmd.Button)) : nullptr) b->setEnabled(enabled);
        const QString name = QString::fromLatin1(handler);
        for (QAction* a : {PopupAction(name), MainMenuAction(name)})
            if (a && a->isVisible()) a->setEnabled(enabled);
    }
}

// A caption "Счета" with the filter scheme "Долги" becomes "Счета: Долги". One that already holds
// ": " is left alone, so the name is not added twice.
void TTfWndForm::SetFilterCaption()
{
    const TCondGroup& filter = table_->Conds.Filter;
    const QString caption = Caption();
    if (filter.HasConditions() && !filter.Name.trimmed().isEmpty() && !caption.contains(QLatin1String(": ")))
        SetCaption(caption.trimmed() + QStringLiteral(": ") + filter.Name);
}

// Gives the items of the description the free slots, in their order. Can run again:
// RebindTypeToolBar empties the slots first.
void TTfWndForm::BindToolBar()
{
    // The keys of the buttons bound before go with them.
    for (QToolButton* button : toolBtns_)
        if (button)
            for (QAction* key : button->findChildren<QAction*>(QStringLiteral("buttonKey"), Qt::FindDirectChildrenOnly))
                delete key;
    int used = 0;
    for (int i = 0; i < info_->ToolBar.Count(); ++i) {
        TTfToolItem& item = *info_->ToolBar.GetItem(i);
        // Reset before the tests, so an item that gets no slot is left with null, which
        // SetButtonEnabled checks. After the eleventh button the loop goes on only to do this.
        item.Button = nullptr;
        if (used >= kToolButtons) continue;
        if (item.NoShow) continue;
        if (item.ButtonID.compare(QLatin1String("COND_DRAW"), Qt::CaseInsensitive) == 0 && info_->Conds.Count() == 0)
            continue;
        QToolButton* button = toolBtns_[size_t(used++)];
        QPixmap glyph;
        // A picture that loads gives the icon; otherwise the button shows the hint, or the item's
        // id if there is no hint.
        if (!item.Picture.isEmpty() && glyph.loadFromData(item.Picture)) button->setIcon(QIcon(glyph));
        else button->setText(item.Hint.isEmpty() ? item.ButtonID : item.Hint);
        button->setToolTip(item.Hint);
        // A button's own key, where no menu item carries it: the window hears it and presses
        // the button; a key of the window's own goes to the button (two holders of one key
        // would make Qt run neither).
        if (const QKeySequence key = StoredShortCut(item.HotKey); !item.InMenu && !key.isEmpty()) {
            auto* action = new QAction(button);
            action->setObjectName(QStringLiteral("buttonKey"));
            action->setShortcut(key);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // The window's own actions with the same key are narrowed to their own widget before
            // the new action joins them; done afterwards, the loop would catch the new action too.
            for (QAction* other : actions())
                if (other->shortcut() == key) other->setShortcutContext(Qt::WidgetShortcut);
            addAction(action);
            // The key works while the button is placed, the tool bar shown or not.
            connect(action, &QAction::triggered, button, [button] {
                auto* placed = static_cast<QAction*>(button->property("placed").value<QObject*>());
                if (placed && placed->isVisible() && button->isEnabled()) button->click();
            });
        }
        static_cast<QAction*>(button->property("placed").value<QObject*>())->setVisible(true);
        item.Button = button;
        // A bare pointer into info_->ToolBar, which ToolBtnClick reads back. It holds as long as
        // the description keeps its items, so RebindTypeToolBar clears it before merging.
        button->setProperty("item", QVariant::fromValue<void*>(&item));
    }
}

// Items of the description with a menu entry: a key the popup already has reuses that item,
// "COND_DRAW" stands with the standard items, the others follow them after a separator.
void TTfWndForm::BindToolMenuItems()
{
    // Set once the separator is there: it is added before the first item that needs it, so a
    // description without such items adds none.
    bool separated = false;
    for (int i = 0; i < info_->ToolBar.Count(); ++i) {
        TTfToolItem& item = *info_->ToolBar.GetItem(i);
        if (!item.InMenu) continue;
        const bool condDraw = item.ButtonID.compare(QLatin1String("COND_DRAW"), Qt::CaseInsensitive) == 0;
        if (condDraw && info_->Conds.Count() == 0) continue;
        const QKeySequence key = StoredShortCut(item.HotKey);
        QAction* action = nullptr;
        if (!key.isEmpty()) {
            // If several popup items carry the key, the last one is taken.
            for (QAction* a : popup_->actions())
                if (!a->isSeparator() && a->shortcut() == key) action = a;
            if (action) {
                action->setVisible(true);
                action->setEnabled(true);
                // Removes the standard handler, so the key and the item now run only the tool item
                // connected below.
                QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            }
        }
        if (!action && condDraw) {
            // Before the separator that follows "Отчет...".
            QAction* before = nullptr;
            const QList<QAction*> actions = popup_->actions();
            // If the report item is not in the popup, indexOf gives -1 and the search starts at
            // the first item. If no separator follows, before stays null and the action goes to
            // the end.
            const int report = int(actions.indexOf(PopupAction(QStringLiteral("ReportBtnClick"))));
            for (int n = report + 1; n < actions.size() && !before; ++n)
                if (actions[n]->isSeparator()) before = actions[n];
            action = new QAction(popup_);
            action->setShortcut(key.isEmpty() ? QKeySequence(QStringLiteral("Ctrl+D")) : key);
            // Marks an action made for this item. RebindTypeToolBar deletes such actions, while
            // items that were there before are only emptied and hidden.
            action->setProperty("toolOwn", true);
            popup_->insertAction(before, action);
        }
        if (!action) {
            if (!separated) toolMenuSeparator_ = popup_->addSeparator();
            separated = true;
            // FindOrAddMenuItem may return an existing item; only a longer list afterwards shows
            // that it made a new one, which is then marked as the tool item's own.
            const int before = int(popup_->actions().size());
            action = FindOrAddMenuItem(*popup_, key, true);
            if (popup_->actions().size() > before) action->setProperty("toolOwn", true);
        }
        action->setText(item.Hint);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The window has to hold the action too, or its key would not work while the menu is
        // closed. Adding one it already holds does no harm.
        addAction(action);
        // A key of the window's own that no popup item carries (the exports, F1) goes to the
        // item: two holders of one key would make Qt run neither.
        for (QAction* other : actions())
            if (other != action && other->shortcut() == action->shortcut() && !popup_->actions().contains(other))
                other->setShortcutContext(Qt::WidgetShortcut);
        action->setProperty("item", QVariant::fromValue<void*>(&item));
        connect(action, &QAction::triggered, this, [this, action] { ToolBtnClick(action); });
        toolMenuActions_.push_back(action);
    }
}

// Replaces the tool buttons after the settings of the table's type changed. Everything that points
// to the old items is released first, then the description is merged, then buttons and menu items
// are bound again in the same order as in Init. An unknown table alias changes nothing.
void TTfWndForm::RebindTypeToolBar()
{
    TTblItem* table = GetTblMan()->FindItem(info_->TblAlias);
    if (!table) return;
    // What the buttons took goes first: the items made for them, the keys of items that were
    // there before, the placed tool buttons.
    for (const QPointer<QAction>& a : toolMenuActions_) {
        // The list holds guarded pointers, which turn null when an action was deleted elsewhere.
        if (!a) continue;
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        a->setProperty("item", QVariant());
        if (a->property("toolOwn").toBool()) {
            delete a;
        } else {
            a->setText(QString());
            a->setVisible(false);
        }
    }
    toolMenuActions_.clear();
    delete toolMenuSeparator_;
    for (QToolButton* button : toolBtns_) {
        if (!button) continue;
        button->setIcon(QIcon());
        button->setText(QString());
        button->setProperty("item", QVariant());
        if (auto* placed = static_cast<QAction*>(button->property("placed").value<QObject*>())) placed->setVisible(false);
    }
    info_->MergeTypeToolBar(*table);
    BindToolBar();
    BindToolMenuItems();
}

QString TTfWndForm::Caption() const { return windowTitle(); }

// The form's own title is what Caption() reads back; the frame around it is what the user sees, so
// both are set.
void TTfWndForm::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
    if (QWidget* frame = TfWindowFrame(const_cast<TTfWndForm*>(this)); frame != this) frame->setWindowTitle(caption);
}

void TTfWndForm::Close()
{
    if (QWidget* frame = TfWindowFrame(this)) frame->close();
}

TDataSet* TTfWndForm::FormDataSet() const { return table_.get(); }

bool TTfWndForm::FormVisible() const
{
    const QWidget* frame = TfWindowFrame(const_cast<TTfWndForm*>(this));
    return frame && frame->isVisible();
}

void TTfWndForm::BringToFront()
{
    QWidget* frame = TfWindowFrame(this);
    if (!frame) return;
    // A minimized window is restored before it is raised. Inside an MDI area the area has to
    // activate the subwindow; any other window activates itself.
    if (frame->isMinimized()) frame->showNormal();
    frame->raise();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    else frame->activateWindow();
}

bool TTfWndForm::CurrentRowMarked() const { return insList_ && insList_->IsMarked(); }

// Does nothing if marks are already set up, if there is no table, or if the alias leads to no
// field. The alias names a column in the table's description; its field name then leads to the
// live field.
void TTfWndForm::SetupRowMarks(const QString& keyAlias)
{
    if (insList_ || !table_) return;
    const TTblField* key = table_->TblInfo().FindField(keyAlias);
    TField* field = key ? table_->FindField(key->FieldName) : nullptr;
    if (!field) return;
    auto list = std::make_unique<TInsList>();
    list->Setup(grid_, field, PopupMenu());
    SetInsList(std::move(list));
}

// An additional key for an existing command. It goes through RunCommand, so lock and error display
// apply as for the button.
void TTfWndForm::AddCommandKey(const QString& handler, const QString& shortcut)
{
    auto* key = new QAction(this);
    key->setObjectName(handler + QStringLiteral("_key"));
    key->setShortcut(QKeySequence(shortcut));
    key->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(key);
    connect(key, &QAction::triggered, this, [this, handler] { RunCommand(handler); });
}

QStringList TTfWndForm::MarkedRowKeys() const { return insList_ ? QStringList(*insList_) : QStringList(); }

void TTfWndForm::LeaveEditMode()
{
    if (grid_->EditorMode()) grid_->SetEditorMode(false);
}

// Returns false for an unknown handler or a locked form and true once the command was started,
// even if it failed: errors are shown here and an abort stays silent, so neither reaches the event
// loop of Qt.
bool TTfWndForm::RunCommand(const QString& handler)
{
    for (const TTfCommand& cmd : TfCommands()) {
        if (handler != QLatin1String(cmd.Handler)) continue;
        if (cmd.LockText && CheckFormLocked(this, T(cmd.LockText))) return false;
        try {
            cmd.Run(*this);
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        return true;
    }
    return false;
}

void TTfWndForm::SaveBtnClick()
{
    // If the record cannot be saved, the exception leaves from here and the cell editor stays open
    // with the entered value.
    table_->CheckBrowseMode();
    LeaveEditMode();
}

void TTfWndForm::CancelBtnClick()
{
    // Recorded before cancelling, since afterwards neither the table's state nor the editor would
    // tell that there was something to cancel.
    const bool editing = table_->State() == dsEdit || table_->State() == dsInsert || grid_->EditorMode();
    if (table_->State() == dsEdit || table_->State() == dsInsert) table_->Cancel();
    LeaveEditMode();
    // With nothing to cancel, Esc in a modal window closes it as in any dialog.
    if (!editing)
        if (auto* dialog = qobject_cast<QDialog*>(TfWindowFrame(this))) dialog->reject();
}

void TTfWndForm::InsRecItemClick()
{
    if (com_ && com_->OnInsRecord) com_->OnInsRecord(*com_);
    else table_->Insert();
}

void TTfWndForm::NewRecBtnClick()
{
    if (com_ && com_->OnPlusRecord) com_->OnPlusRecord(*com_);
    else table_->Append();
}

void TTfWndForm::DelRecBtnClick()
{
    // With both ends reached at once the table has no records. A new record still untouched is
    // nothing to delete either; both cases only beep.
    const bool empty = table_->Bof() && table_->Eof();
    if (empty || (table_->State() == dsInsert && !table_->Modified())) {
        GetPrompts().Beep();
        return;
    }
    TMRMode answer = mrmAsk;
    // The component gets the answer by reference and may replace mrmAsk before the deletion is
    // carried out with it.
    if (com_ && com_->OnMinusRecord) com_->OnMinusRecord(*com_, answer);
    TfDeleteAnsweredRecord(*table_, *grid_, answer);
}

void TTfWndForm::mnRefreshClick() { RefreshAnyDataSet(*table_); }

// The panel is asked for isHidden, not isVisible: a panel inside a window that is not on screen
// yet counts as shown unless it was hidden itself.
void TTfWndForm::AttachTempCargo(TTempCargo& copy)
{
    copy.StatusBar = MakeCargoStatusBar(statusBar_);
    // A copy loaded through the form's filter follows the calendar's period when the window
    // shows its calendar.
    calendarReloadsCopy_ = copy.UseFormFilter && calendar_ && calendar_->Panel1 && !calendar_->Panel1->isHidden();
}

void TTfWndForm::SortBtnClick()
{
    // True brings a new order: ShowStatus then renews the sort text and the prefix field that
    // depends on it.
    if (table_->SelectOrder(this)) ShowStatus();
}

void TTfWndForm::ScrFormBtnClick()
{
    LeaveEditMode();
    CallScrForm();
}

void TTfWndForm::CallScrForm()
{
    if (com_ && com_->OnCallScrForm()) com_->OnCallScrForm()(*com_);
    else ShowScreenFormOfTf(*table_, *info_);
}

void TTfWndForm::CloseBtnClick() { Close(); }

void TTfWndForm::PrefFindItemClick()
{
    if (prefixEdit_->isEnabled()) prefixEdit_->setFocus();
}

void TTfWndForm::TotalsBtnClick() { table_->QuickTotals(); }

// The caption carries the active filter scheme's name after ": "; the dialog may change or
// drop the scheme, so the name leaves the caption while it runs and comes back, where it
// stood, as the dialog left it.
void TTfWndForm::FilterBtnClick()
{
    // A reference, so the second call of schemePart sees the scheme as the dialog left it.
    const TCondGroup& filter = table_->Conds.Filter;
    auto schemePart = [&filter]() -> QString {
        if (!filter.HasConditions() || filter.Name.trimmed().isEmpty()) return {};
        return QStringLiteral(": ") + filter.Name;
    };
    QString caption = Caption();
    qsizetype at = -1;
    if (const QString part = schemePart(); !part.isEmpty()) {
        // The position is kept for the new name: in "Счета: Долги - 2024" it is 5, and a scheme
        // "Оплата" chosen in the dialog gives "Счета: Оплата - 2024".
        at = caption.indexOf(part);
        if (at >= 0) caption.remove(at, part.size());
    }
    try {
        table_->SetTableFilter(true);
    } catch (...) {
        SetCaption(caption);
        throw;
    }
    // A scheme without an earlier position goes to the end, unless the caption already holds ": ".
    // A dropped scheme adds nothing.
    if (const QString part = schemePart(); !part.isEmpty()) {
        if (at >= 0) caption.insert(at, part);
        else if (!caption.contains(QLatin1String(": "))) caption += part;
    }
    SetCaption(caption);
}

// Searching on makes sense only after a hit, so the result of each search switches the command for
// the next one.
void TTfWndForm::FindBtnClick() { SetCommandEnabled("FindNextBtnClick", table_->FindFirstByCondition()); }

void TTfWndForm::FindNextBtnClick() { SetCommandEnabled("FindNextBtnClick", table_->FindNextByCondition()); }

void TTfWndForm::LookupBtnClick()
{
    if (TField* field = grid_->SelectedField()) table_->SelectFromRefBook(*field, true, nullptr, nullptr, nullptr);
}

void TTfWndForm::ReportBtnClick()
{
    // Saves a pending change, so that the report shows the stored data. If the table is still not
    // browsing afterwards, nothing is printed.
    table_->CheckBrowseMode();
    if (table_->State() != dsBrowse) return;
    LeaveEditMode();
    if (com_ && com_->OnPrintClick) com_->OnPrintClick(*com_);
    else if (TfWndServices().PrintStandard) TfWndServices().PrintStandard(*this, T(Txt::StandardReport));
}

// The standard report even where the component has a print handler of its own, which
// ReportBtnClick would call instead.
void TTfWndForm::PrintStandard()
{
    table_->CheckBrowseMode();
    if (table_->State() != dsBrowse) return;
    LeaveEditMode();
    if (TfWndServices().PrintStandard) TfWndServices().PrintStandard(*this, T(Txt::StandardReport));
}

void TTfWndForm::PrintAsList()
{
    table_->CheckBrowseMode();
    if (table_->State() != dsBrowse) return;
    LeaveEditMode();
    if (TfWndServices().PrintAsList) TfWndServices().PrintAsList(*this, Caption(), *grid_, info_->TfAlias);
}

void TTfWndForm::MSExcelClick()
{
    if (TfWndServices().ExportGridToSheet) TfWndServices().ExportGridToSheet(*grid_, QString());
}

void TTfWndForm::ExportToDBFClick()
{
    if (TfWndServices().ExportTableToDBF) TfWndServices().ExportTableToDBF(*table_);
}

void TTfWndForm::HelpBtnClick()
{
    // A window without a page of its own opens the index of its help file.
    if (HelpTopicExists()) ShowHelpTopic(this, info_->HelpID);
    else if (const QString file = HelpFileOf(info_.get()); !file.isEmpty()) ShowHelpIndex(file);
}

void TTfWndForm::FixColumnItemClick() { TfFixColumn(*grid_); }

void TTfWndForm::miCutClick() { TfCutText(*grid_); }

void TTfWndForm::miCopyClick() { TfCopyText(*grid_); }

void TTfWndForm::miPasteClick() { TfPasteText(*grid_); }

// Text in the open cell editor goes first, without asking for the lock. Only when there is none is
// the field of the current record cleared as a whole, and that needs both a clearable field and an
// unlocked form.
void TTfWndForm::miDelClick()
{
    if (TfDeleteText(*grid_)) return;
    TField* field = ClearableKeyField(true);
    if (!field) return;
    if (CheckFormLocked(this, T(Txt::LockedOperation))) return;
    TfClearField(*table_, *field);
}

void TTfWndForm::CopyFieldItemClick()
{
    if (TField* field = CommandField(false)) TXTable::CopyFieldFromPriorRecord(*table_, *field);
}

void TTfWndForm::FillColItemClick()
{
    if (TField* field = CommandField(false)) ChangeFieldValue(*table_, *field, true);
}

void TTfWndForm::CopyRecItemClick()
{
    TXCopyRecord copy(*table_);
    copy.Execute();
}

void TTfWndForm::miMemoEditClick() { grid_->EditFieldText(); }

TField* TTfWndForm::CommandField(bool keyOnly) const { return TfCommandField(*grid_, *table_, keyOnly); }

TField* TTfWndForm::ClearableKeyField(bool requiredCheck) const
{
    return table_ ? TfClearableField(*grid_, *table_, requiredCheck) : nullptr;
}

// Brings the items up to date just before the popup opens. Some of what it hides must come back
// for the keys, so inPopup_ makes AfterPopup undo it once the menu has closed.
void TTfWndForm::OnPopupEvent()
{
    if (!table_) return;
    inPopup_ = true;
    if (QAction* fix = PopupAction(QStringLiteral("FixColumnItemClick"))) TfFixColumnState(*grid_, *fix);
    for (const char* handler : {"LookupBtnClick", "FindBtnClick", "FindNextBtnClick", "FilterBtnClick", "SortBtnClick",
                                "TotalsBtnClick", "ScrFormBtnClick"}) {
        QAction* a = PopupAction(QString::fromLatin1(handler));
        const TTfCommand* cmd = FindCommand(handler);
        QToolButton* b = cmd && cmd->Button ? Button(QString::fromLatin1(cmd->Button)) : nullptr;
        // The button carries the current state of the command, so a visible item copies it.
        if (a && b && a->isVisible()) a->setEnabled(b->isEnabled());
    }
    // While a cell is being edited the row commands leave the menu, and "Удалить" then concerns
    // the text in the cell, not the field.
    const bool editing = grid_->EditorMode() && grid_->InplaceEditor();
    auto show = [this](const char* handler, bool visible) {
        if (QAction* a = PopupAction(QString::fromLatin1(handler))) a->setVisible(visible);
    };
    for (const char* row : {"InsRecItemClick", "NewRecBtnClick", "DelRecBtnClick", "mnRefreshClick"}) show(row, !editing);
    TfEditItemStates(*grid_, PopupAction(QStringLiteral("miCutClick")), PopupAction(QStringLiteral("miCopyClick")),
                     PopupAction(QStringLiteral("miPasteClick")), *PopupAction(QStringLiteral("miDelClick")),
                     !editing && ClearableKeyField(true) != nullptr);
}

// Outside the popup the keys of the row commands and of "Удалить" are the window's again.
void TTfWndForm::AfterPopup()
{
    // The call is queued and may come when nothing is left to restore.
    if (!inPopup_) return;
    inPopup_ = false;
    for (const char* row : {"InsRecItemClick", "NewRecBtnClick", "DelRecBtnClick", "mnRefreshClick", "miDelClick"})
        if (QAction* a = PopupAction(QString::fromLatin1(row))) a->setVisible(true);
    if (QAction* del = PopupAction(QStringLiteral("miDelClick"))) {
        del->setEnabled(true);
        // The text comes back from the command table, so a wording used while the menu was open
        // does not remain.
        del->setText(T(FindCommand("miDelClick")->Popup));
    }
}

void TTfWndForm::GridDblClick()
{
    if (!table_) return;
    // The screen form comes first if its button is enabled. Otherwise a grid with memo fields
    // opens the text editor, and failing that the component runs its "EDIT_TEXTDOC" button if the
    // description has one.
    QToolButton* scr = Button(QStringLiteral("ScrFormBtn"));
    if (scr && scr->isEnabled()) {
        RunCommand(QStringLiteral("ScrFormBtnClick"));
        return;
    }
    try {
        if (TfHasMemoFields(*grid_)) grid_->EditFieldText();
        else if (com_ && info_->ToolBar.FindItem(QStringLiteral("EDIT_TEXTDOC")))
            GetTTypeMan()->ExecuteButton(*com_, QStringLiteral("EDIT_TEXTDOC"));
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Runs after each change of column and once from Init. The lookup command follows the selected
// field, then the component is told.
void TTfWndForm::ColEnterEvent()
{
    if (!table_) return;
    TField* field = grid_->SelectedField();
    if (!field) return;
    // Entered from the grid's own event: a failure of the component is shown here.
    try {
        SetCommandEnabled("LookupBtnClick", table_->HasLookup(*field));
        if (com_ && com_->OnColEnter) com_->OnColEnter(*com_);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

// Added to the table's server filters on first use and owned by them, so the pointer ends with the
// table and FormClose sets it to null. Null without a table.
TServFilter* TTfWndForm::CalendarFilter()
{
    if (!calendarFilter_ && table_) calendarFilter_ = table_->ServFilters.Add(QString());
    return calendarFilter_;
}

TServFilter* TTfWndForm::WindowFilter()
{
    if (!windowFilter_ && table_) windowFilter_ = table_->ServFilters.Add(QString());
    return windowFilter_;
}

QString TTfWndForm::GetWindowFilterText() const { return windowFilter_ ? windowFilter_->SQL : QString(); }

// Only stores the text; the table's filter is not set anew here.
void TTfWndForm::SetWindowFilterText(const QString& text)
{
    if (TServFilter* filter = WindowFilter()) filter->SQL = text;
}

void TTfWndForm::SetInsList(std::unique_ptr<TInsList> list)
{
    insList_ = std::move(list);
    // Marked rows are written in the marking colour, on the current row and on the rows the
    // grid reads ahead alike. Without a list no hook is set: a row hook makes the grid read
    // every row it paints.
    if (insList_) {
        grid_->Colors.FontHook = [this](TField& field, QColor& color) {
            // The list is tested on each call, as the hook stays with the grid. The key comes from
            // the data set of the painted field, so the mark is judged by the row being painted
            // and not by the current one.
            if (!insList_ || insList_->KeyName().isEmpty() || !field.DataSet()) return;
            TField* key = field.DataSet()->FindField(insList_->KeyName());
            if (key && insList_->IsMarkedKey(key->DisplayText())) color = insList_->Color;
        };
    } else {
        grid_->Colors.FontHook = nullptr;
    }
    grid_->viewport()->update();
}

void TTfWndForm::ToolBtnClick(QObject* sender)
{
    // The sender is a tool button or a menu action; both carry their item in this property. It is
    // empty while no item is bound.
    auto* item = static_cast<TTfToolItem*>(sender->property("item").value<void*>());
    if (!item) return;
    auto* button = qobject_cast<QToolButton*>(sender);
    // The item may open a window or ask a question; the disabled button cannot start it a second
    // time meanwhile. As errors are caught below, the button comes back after a failure too.
    if (button) button->setEnabled(false);
    try {
        ExecToolItem(sender, *item);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    if (button) button->setEnabled(true);
}

// The first thing the item defines wins: an event procedure, then a detail form, then the built-in
// "MEMO" and "COND_DRAW", and at last the component's own buttons, which need a component. The
// form lock is taken only after the first two and is held until the function returns.
void TTfWndForm::ExecToolItem(QObject*, TTfToolItem& item)
{
    if (!item.Action.isEmpty()) {
        RunTfEventProc(item.Action, table_.get(), nullptr, this);
        return;
    }
    if (!item.DetailTf.isEmpty()) {
        // The second argument is true when the window does not stand in an MDI subwindow.
        grid_->OpenSlaveForm(item, !qobject_cast<QMdiSubWindow*>(parentWidget()));
        return;
    }
    TLockForm lock(this, true);
    if (!lock.Locked()) return;
    if (item.ButtonID.compare(QLatin1String("MEMO"), Qt::CaseInsensitive) == 0) {
        if (TfHasMemoFields(*grid_)) grid_->EditFieldText();
        else GetPrompts().Message(TMsgKind::Information, Caption(), T(Txt::NoMemoFields), mbOK, mrOk);
        return;
    }
    if (item.ButtonID.compare(QLatin1String("COND_DRAW"), Qt::CaseInsensitive) == 0) {
        table_->UpdateColorConds(true);
        grid_->viewport()->update();
        return;
    }
    if (com_) GetTTypeMan()->ExecuteButton(*com_, item.ButtonID);
}

// To be called whenever the order may have changed. It shows the order's title, empties the search
// edit without starting a search, and determines the prefix field anew. Sorting needs at least two
// usable orders to choose from.
void TTfWndForm::ShowStatus()
{
    if (!table_) return;
    if (auto* sort = toolPanel_->findChild<QToolButton*>(QStringLiteral("SortBtn")))
        sort->setEnabled(table_->Orders().UsableCount > 1);
    const TOrder* order = table_->Orders().CurrentOrder;
    statusBar_->showMessage(order ? T(Txt::SortStatus) + order->OrderTitle : QString());
    prefixLive_ = false;
    prefixEdit_->clear();
    prefixLive_ = true;
    const bool can = CanPrefixFind();
    prefixEdit_->setEnabled(can);
    if (QAction* a = PopupAction(QStringLiteral("PrefFindItemClick"))) a->setEnabled(can);
}

// Not a mere question: it stores the field that FindRecord searches, so it must run again after a
// change of order.
bool TTfWndForm::CanPrefixFind()
{
    prefixField_ = table_ ? DeterminePrefixField(WindowPrefixArgs(*table_, this)) : nullptr;
    return prefixField_ != nullptr;
}

bool TTfWndForm::FindRecord(const QString& text, int length)
{
    // Without a prefix field there is nothing to search in.
    if (!prefixField_) return false;
    TPrefixSearchArgs args = WindowPrefixArgs(*table_, this);
    args.PrefixField = prefixField_;
    // The search moves the current record, and with the edit live the data source's handler would
    // clear what the user is typing. The flag is set again on an exception too, or typing would
    // start no search from then on.
    prefixLive_ = false;
    TPrefixOutcome outcome;
    try {
        outcome = SearchPrefix(args, text.left(length));
    } catch (...) {
        prefixLive_ = true;
        throw;
    }
    prefixLive_ = true;
    // The search may return another text than was typed, with a place for the cursor. It is
    // written with the edit not live, so textChanged does not search again.
    if (outcome.Text != prefixEdit_->text()) {
        prefixLive_ = false;
        prefixEdit_->setText(outcome.Text);
        prefixEdit_->setCursorPosition(outcome.Caret);
        prefixLive_ = true;
    }
    return outcome.Found;
}

void TTfWndForm::SetChoiceMode(TTfChoiceHost* host)
{
    choice_ = host;
    if (auto* item = findChild<QAction*>(QStringLiteral("ChoiceItem"))) item->setVisible(host != nullptr);
}

void TTfWndForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show moves to the record that is current in the choice form; being shown
    // again later keeps the user's place.
    if (shownOnce_) return;
    shownOnce_ = true;
    if (choice_ && table_ && table_->Active()) LocateSameRecord(*table_, choice_->ChoiceTable());
}

// Sets both flags before closing: the first skips the question in CloseQuery, the second makes
// FormClose pass the found record on as the choice.
void TTfWndForm::ChooseWithoutReturn()
{
    CloseConfirmed = true;
    Accepted = true;
    Close();
}

// Saves a pending change first; an error there leaves as an exception, which closeEvent shows
// while the window stays. The question is asked only if the setting is on and the closing is not
// confirmed yet. The component and then the detail windows may still refuse.
bool TTfWndForm::CloseQuery()
{
    if (!table_ || !table_->Active()) return true;
    table_->CheckBrowseMode();
    if (table_->State() != dsBrowse) return false;
    if (!CloseConfirmed && GetTblServices().ConfigBool(QStringLiteral("cfg_CloseTf")).value_or(false)) {
        if (GetPrompts().Message(TMsgKind::Confirmation, Caption(), T(Txt::CloseQuestion), mbYes | mbNo, mrYes) !=
            mrYes)
            return false;
    }
    // Set before the component is asked and taken back if it refuses, so the next attempt puts the
    // question again.
    CloseConfirmed = true;
    bool canClose = true;
    if (com_ && com_->OnFormCloseQuery) com_->OnFormCloseQuery(*com_, canClose);
    if (!canClose) {
        CloseConfirmed = false;
        return false;
    }
    return grid_->CanCloseSlaves();
}

void TTfWndForm::closeEvent(QCloseEvent* event)
{
    bool may = false;
    try {
        // An exception leaves may false, so the window stays. FormClose is not called unless the
        // query agreed.
        may = CloseQuery();
    } catch (const std::exception& e) {
        ShowAppException(e);  // a post error keeps the window with the record
    }
    if (!may || !FormClose(true)) {
        event->ignore();
        return;
    }
    event->accept();
}

// Gives up everything the window holds, once; later calls return true at once. With release set,
// the closing event procedure runs first and can keep the window open: a false answer and an
// exception both count as refusal.
bool TTfWndForm::FormClose(bool release)
{
    if (closed_) return true;
    if (release && info_ && table_) {
        bool goOn = false;
        try {
            goOn = RunTfEventProc(info_->EventProcs[8], table_.get(), nullptr, this);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        if (!goOn) {
            CloseConfirmed = false;
            return false;
        }
    }
    // Set before the steps below, which call foreign code: a nested call then returns at once and
    // the calendar no longer filters.
    closed_ = true;
    BeforeRelease();
    prefixField_ = nullptr;
    // The two filters go with the table's server filters.
    calendarFilter_ = windowFilter_ = nullptr;
    if (choice_ && table_) {
        TXTable& target = choice_->ChoiceTable();
        // The choice form's table is read anew first, so that a record added in this window can be
        // found in it. This needs the window's own table, which is still open here.
        RefreshAnyDataSet(target);
        choice_->ClearPendingRefresh();
        const bool found = LocateSameRecord(target, *table_);
        if (found && Accepted) choice_->AcceptChoice();
        else if (!found && Accepted)
            GetPrompts().Message(TMsgKind::Information, choice_->ChoiceCaption(), T(Txt::ChoiceNotFound), mbOK, mrOk);
    }
    QWidget* frame = TfWindowFrame(this);
    // A minimized window leaves the placement saved earlier untouched. MDI and modal placement are
    // kept apart, and only the MDI one records whether the window was maximized, as 2 against 0.
    if (info_ && frame && !frame->isMinimized()) {
        const QRect r = PlacementToKeep(frame);
        if (qobject_cast<QMdiSubWindow*>(frame)) {
            info_->WindowState = frame->isMaximized() ? 2 : 0;
            info_->MdiLeft = r.left(), info_->MdiTop = r.top(), info_->MdiWidth = r.width(), info_->MdiHeight = r.height();
        } else {
            info_->ModalLeft = r.left(), info_->ModalTop = r.top(), info_->ModalWidth = r.width(),
            info_->ModalHeight = r.height();
        }
    }
    if (info_) {
        // The calendar mode and the column layout go into the description, so this must happen
        // before the description is handed over or dropped. A failure to save is shown and does
        // not stop the closing.
        CloseCalendar();
        try {
            grid_->SaveLayout(*info_);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        grid_->CloseSlaves();
        if (info_->Item && info_->Item->Window == this) info_->Item->Window = nullptr;
    }
    // The handler holds this window, and the table may outlive it when the component keeps it.
    if (table_) table_->OnFixedFieldsChanged = nullptr;
    grid_->SetDataSource(nullptr);
    const bool keep = com_ && (com_->NoCloseTable || keepTable_);
    if (com_) {
        com_->Form = nullptr;
        com_->Grid = nullptr;
        if (keep) {
            // After the move table_ and info_ are null, so the closing below leaves the kept table
            // open.
            com_->KeepClosedTable(std::move(table_), std::move(info_));
        } else {
            com_->Table = nullptr;
            com_->Info = nullptr;
        }
        // The component learns of the closing after its pointers were taken back or its table
        // handed over, and before it may be deleted.
        if (com_->OnFormClose) com_->OnFormClose(*com_);
        if (ownsCom_) delete com_;
        com_ = nullptr;
    }
    if (table_) table_->Close();
    table_.reset();
    info_.reset();
    // The shared look-up tables no one uses any more close; those another window or table
    // still holds stay open.
    GetTblMan()->CloseLookupTables(true);
    return true;
}

void TTfWndForm::actionEvent(QActionEvent* event)
{
    // Watching each action added to the window lets eventFilter see a key before the action runs.
    if (event->type() == QEvent::ActionAdded) event->action()->installEventFilter(this);
    QWidget::actionEvent(event);
}

bool TTfWndForm::eventFilter(QObject* watched, QEvent* event)
{
    // A modal window opened over this one (a look-up, a question) is shown before the window
    // system makes it active; a key pressed meanwhile still finds this window's shortcuts.
    // Its command must not run under the modal window (Esc would cancel the very record the
    // look-up fills), so the key is dropped, as keys of a blocked window are.
    if (event->type() == QEvent::Shortcut && qobject_cast<QAction*>(watched)) {
        QWidget* modal = QApplication::activeModalWidget();
        // A modal dialog that holds this very window, directly or further up, does not block its
        // keys. Returning true drops the event.
        if (modal && modal != window() && !modal->isAncestorOf(this)) return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TTfWndForm::contextMenuEvent(QContextMenuEvent* event)
{
    popup_->popup(event->globalPos());
}

QString TTfWndForm::CurrentFieldName() const
{
    const TField* f = grid_ ? grid_->SelectedField() : nullptr;
    return f ? f->FieldName() : QString();
}

void TTfWndForm::AddPopupSeparator()
{
    if (popup_) popup_->addSeparator();
}

void TTfWndForm::AddPopupCheckCommand(const QString& caption, const QString& shortcut, std::function<void(bool checked)> run)
{
    // The command is added without a function of its own and is then found again as the last item
    // of the popup; the function with the check mark is connected to it here.
    AddPopupCommand(caption, shortcut, {});
    QAction* action = popup_ && !popup_->actions().isEmpty() ? popup_->actions().constLast() : nullptr;
    if (!action) return;
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [run = std::move(run)](bool checked) {
        if (run) run(checked);
    });
}

void TTfWndForm::AddPopupCommand(const QString& caption, const QString& shortcut, std::function<void()> run, bool enabled)
{
    if (!popup_) return;
    QAction* action = popup_->addAction(caption);
    action->setEnabled(enabled);
    action->setShortcut(QKeySequence(shortcut));
    // Wider than the keys of the standard items: it works anywhere in the top-level window, not
    // just inside this form.
    action->setShortcutContext(Qt::WindowShortcut);
    // The window hears the shortcut even while the menu is closed; a key of the window's own
    // goes to the command (two holders of one key would make Qt run neither).
    for (QAction* other : actions())
        if (!action->shortcut().isEmpty() && other->shortcut() == action->shortcut()) other->setShortcutContext(Qt::WidgetShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, [run = std::move(run)] {
        if (run) run();
    });
}

void TTfWndForm::BeforeEditCellEvent()
{
    if (!com_ || !com_->BeforeEditCell) return;
    try {
        com_->BeforeEditCell(*com_);
    } catch (const std::exception& e) {
        // If the component refuses by an exception, the cell must not stay open for editing; the
        // editor is closed before the error is shown.
        grid_->SetEditorMode(false);
        ShowAppException(e);
    }
}

void TTfWndForm::AfterEditCellEvent()
{
    if (!com_ || !com_->AfterEditCell) return;
    try {
        com_->AfterEditCell(*com_);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void TTfWndForm::SelectFirstColumn()
{
    // An open cell editor keeps its column.
    if (grid_ && !grid_->EditorMode()) grid_->SetSelectedIndex(0);
}

void TTfWndForm::SetButtonEnabled(const QString& buttonId, bool enabled)
{
    if (!info_) return;
    // An item that got no slot in BindToolBar has no button, and an unknown id has no item; both
    // are passed over silently.
    if (TTfToolItem* item = info_->ToolBar.FindItem(buttonId); item && item->Button)
        static_cast<QToolButton*>(item->Button)->setEnabled(enabled);
}
