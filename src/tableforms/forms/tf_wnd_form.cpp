#include "tableforms/forms/tf_wnd_form.h"

#include "common/app_exception.h"
#include "common/main_window.h"
#include "common/message_boxes.h"
#include "platform/base/exception.h"
#include "platform/base/prompts.h"
#include "platform/db/data_source.h"
#include "tableforms/form_locks.h"
#include "tableforms/forms/tf_grid.h"
#include "tableforms/tf_event_procs.h"
#include "tableforms/tf_info.h"
#include "tableforms/tf_man.h"
#include "tableforms/tf_toolbar.h"
#include "tableforms/tf_utils.h"
#include "tableforms/prefix_search.h"
#include "tableforms/tf_refresh.h"
#include "tableforms/tt_man.h"
#include "tables/tbl_man.h"
#include "tables/tbl_services.h"
#include "tables/xtable.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

namespace Txt {
inline constexpr char16_t CloseQuestion[] = u"Закрыть табличную форму?";
inline constexpr char16_t DeleteQuestion[] = u"Удалить запись?";
inline constexpr char16_t DeleteCaption[] = u"Внимание!";
inline constexpr char16_t SortStatus[] = u"Сортировка: ";
inline constexpr char16_t FindLabel[] = u"Поиск";
inline constexpr char16_t EditMenu[] = u"Правка";
inline constexpr char16_t ServiceMenu[] = u"Се&рвис";
inline constexpr char16_t ChoiceItem[] = u"Выбор без возврата к форме выбора";
inline constexpr char16_t ChoiceNotFound[] = u"Выбранная строка не найдена в форме выбора";
inline constexpr char16_t ViewOnly[] = u" (просмотр)";
}  // namespace Txt

QString T(const char16_t* text) { return text ? QString::fromUtf16(text) : QString(); }

constexpr int kToolButtons = 11;

// Glyphs of the standard buttons from the style (the panel shows glyphs, the hints name them).
QStyle::StandardPixmap ButtonGlyph(const char* button)
{
    static const std::pair<const char*, QStyle::StandardPixmap> glyphs[] = {
        {"ScrFormBtn", QStyle::SP_FileDialogDetailedView}, {"SaveBtn", QStyle::SP_DialogSaveButton},
        {"CancelBtn", QStyle::SP_DialogCancelButton},      {"NewRecBtn", QStyle::SP_FileIcon},
        {"DelRecBtn", QStyle::SP_TrashIcon},              {"SortBtn", QStyle::SP_ArrowDown},
        {"CloseBtn", QStyle::SP_DialogCloseButton},
    };
    for (const auto& [name, glyph] : glyphs)
        if (qstrcmp(name, button) == 0) return glyph;
    return QStyle::SP_CustomBase;
}

}  // namespace

// The commands as the window offers them; a command whose service the program lacks
// (totals, filter, find, look-up, print, spreadsheet, DBF, help) is not in the table, so
// neither its button nor its items appear.
const std::vector<TTfCommand>& TfCommands()
{
    static const std::vector<TTfCommand> commands{
        {"ScrFormBtnClick", "ScrFormBtn", u"Экранная форма...", "F9", u"Экранная форма", "F9",
         u"эта операция закрыта", u"Экранная форма|", [](TTfWndForm& f) { f.ScrFormBtnClick(); }},
        {"SaveBtnClick", "SaveBtn", u"Сохранить изменения", "Ctrl+S", u"&Записать", "Ctrl+S",
         u"эта операция закрыта", u"Сохранить запись|", [](TTfWndForm& f) { f.SaveBtnClick(); }},
        {"CancelBtnClick", "CancelBtn", u"Отменить изменения", "Esc", u"&Отменить", "Esc",
         u"эта операция закрыта", u"Отменить изменения|", [](TTfWndForm& f) { f.CancelBtnClick(); }},
        {"InsRecItemClick", nullptr, u"Вставить строку", "Ctrl+I", u"&Вставить строку", "Ctrl+I",
         u"добавлять строки нельзя", nullptr, [](TTfWndForm& f) { f.InsRecItemClick(); }},
        {"NewRecBtnClick", "NewRecBtn", u"Добавить строку", "Ctrl+N", u"&Добавить строку", "Ctrl+N",
         u"добавлять строки нельзя", u"Новая запись|", [](TTfWndForm& f) { f.NewRecBtnClick(); }},
        {"DelRecBtnClick", "DelRecBtn", u"Удалить строку", "F4", u"&Удалить строку", "F4",
         u"удалять строки нельзя", u"Удалить запись|", [](TTfWndForm& f) { f.DelRecBtnClick(); }},
        {"mnRefreshClick", nullptr, u"Обновить таблицу", "Ctrl+R", u"О&бновить", "Ctrl+R",
         u"обновлять таблицу нельзя", nullptr, [](TTfWndForm& f) { f.mnRefreshClick(); }},
        {"SortBtnClick", "SortBtn", u"Сортировка...", "Ctrl+O", nullptr, nullptr,
         u"сортировку менять нельзя", u"Сортировка|", [](TTfWndForm& f) { f.SortBtnClick(); }},
        {"PrefFindItemClick", nullptr, u"Подстрочный поиск", "Ctrl+F", nullptr, nullptr, nullptr, nullptr,
         [](TTfWndForm& f) { f.PrefFindItemClick(); }},
        {"CloseBtnClick", "CloseBtn", nullptr, nullptr, nullptr, nullptr, nullptr, u"Закрыть форму|",
         [](TTfWndForm& f) { f.CloseBtnClick(); }},
    };
    return commands;
}

QWidget* TfWindowFrame(QWidget* form)
{
    if (!form) return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) return sub;
    if (auto* dialog = qobject_cast<QDialog*>(form->parentWidget())) return dialog;
    return form;
}

TTfWndForm::TTfWndForm(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    BuildControls();
    BuildCommands();
}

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
    grid_ = new TXDBGrid(tfCt);
    grid_->setObjectName(QStringLiteral("Grid"));
    QFont bold = grid_->font();
    bold.setBold(true);
    ctLayout->addWidget(grid_, 1);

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
    for (const TTfCommand& cmd : TfCommands()) {
        const QString handler = QString::fromLatin1(cmd.Handler);
        auto run = [this, handler] { RunCommand(handler); };
        if (cmd.Button) {
            auto* button = new QToolButton(toolPanel_);
            button->setObjectName(QString::fromLatin1(cmd.Button));
            button->setText(T(cmd.Popup ? cmd.Popup : cmd.Hint).section(QLatin1Char('|'), 0, 0));
            button->setIcon(style()->standardIcon(ButtonGlyph(cmd.Button)));
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
            button->setToolTip(T(cmd.Hint).section(QLatin1Char('|'), 0, 0));
            button->setFocusPolicy(Qt::NoFocus);
            connect(button, &QToolButton::clicked, this, run);
            toolPanel_->addWidget(button);
        }
        if (cmd.Popup) {
            QAction* action = popup_->addAction(T(cmd.Popup));
            action->setObjectName(handler + QStringLiteral("_popup"));
            if (cmd.PopupKey) action->setShortcut(QKeySequence(QString::fromLatin1(cmd.PopupKey)));
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
            connect(action, &QAction::triggered, this, run);
        }
        if (cmd.MainItem) {
            QAction* action = editMenu_->addAction(T(cmd.MainItem));
            action->setObjectName(handler + QStringLiteral("_main"));
            if (cmd.MainKey) action->setShortcut(QKeySequence(QString::fromLatin1(cmd.MainKey)));
            // The popup's action serves the key inside the window; the merged menu shows it.
            action->setShortcutContext(Qt::WidgetShortcut);
            connect(action, &QAction::triggered, this, run);
        }
        if (handler == QLatin1String("SaveBtnClick") || handler == QLatin1String("DelRecBtnClick")) {
            // The groups of buttons are parted as on the panel of the original form.
            toolPanel_->addSeparator();
        }
    }
    for (int i = 0; i < kToolButtons; ++i) {
        auto* button = new QToolButton(toolPanel_);
        button->setObjectName(QStringLiteral("Tool%1Btn").arg(i + 1));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, button] { ToolBtnClick(button); });
        QAction* placed = toolPanel_->addWidget(button);
        placed->setVisible(false);
        button->setProperty("placed", QVariant::fromValue<QObject*>(placed));
        toolBtns_.push_back(button);
    }
    QAction* choice = popup_->addAction(T(Txt::ChoiceItem));
    choice->setObjectName(QStringLiteral("ChoiceItem"));
    choice->setVisible(false);
    connect(choice, &QAction::triggered, this, [this] { ChooseWithoutReturn(); });
}

QAction* TTfWndForm::PopupAction(const QString& handler) const
{
    return findChild<QAction*>(handler + QStringLiteral("_popup"));
}

QAction* TTfWndForm::MainMenuAction(const QString& handler) const
{
    return findChild<QAction*>(handler + QStringLiteral("_main"));
}

QWidget* TTfWndForm::ToolPanel() const { return toolPanel_; }

void TTfWndForm::Init(std::unique_ptr<TXTable> table, std::unique_ptr<TTfInfo> info, TTfCom* com, bool ownsCom)
{
    GetPrompts().ProcessMessages();
    table_ = std::move(table);
    info_ = std::move(info);
    ownsCom_ = ownsCom;
    source_ = std::make_unique<TDataSource>();
    source_->SetDataSet(table_.get());
    grid_->SetupColumns(*info_, source_.get(), false);
    grid_->SetDataSource(source_.get());
    // The caption the component set before it had a window (its OnInit) is the window's.
    const QString comCaption = com ? com->Caption() : QString();
    if (com) {
        com_ = com;
        com->Form = this;
        com->Table = table_.get();
        com->Info = info_.get();
        com->Grid = static_cast<TXCustomDBGrid*>(grid_);
    }
    QString caption;
    if (comCaption.isEmpty()) {
        const TRestrictInfo& restrict = table_->RestrictInfo;
        caption = info_->Title;
        if (restrict.NumKeyVals > 0) caption.replace(QLatin1Char('@'), restrict.KeyVal[0]);
    } else {
        caption = comCaption;
    }
    SetCaption(caption);
    BindToolBar();
    // A component with its own append command and no insert one takes insertion away.
    if (com && com->OnPlusRecord && !com->OnInsRecord) {
        if (QAction* a = PopupAction(QStringLiteral("InsRecItemClick"))) a->setEnabled(false);
        if (QAction* a = MainMenuAction(QStringLiteral("InsRecItemClick"))) a->setEnabled(false);
    }
    if (auto* scr = toolPanel_->findChild<QToolButton*>(QStringLiteral("ScrFormBtn")))
        scr->setEnabled(!info_->ScrForm.trimmed().isEmpty() || (com && com->OnCallScrForm()));
    ShowStatus();
}

void TTfWndForm::BindToolBar()
{
    int used = 0;
    for (int i = 0; i < info_->ToolBar.Count(); ++i) {
        TTfToolItem& item = *info_->ToolBar.GetItem(i);
        item.Button = nullptr;
        if (used >= kToolButtons) continue;
        if (item.NoShow) continue;
        if (item.ButtonID.compare(QLatin1String("COND_DRAW"), Qt::CaseInsensitive) == 0 && info_->Conds.Count() == 0)
            continue;
        QToolButton* button = toolBtns_[size_t(used++)];
        QPixmap glyph;
        if (!item.Picture.isEmpty() && glyph.loadFromData(item.Picture)) button->setIcon(QIcon(glyph));
        else button->setText(item.Hint.isEmpty() ? item.ButtonID : item.Hint);
        button->setToolTip(item.Hint);
        static_cast<QAction*>(button->property("placed").value<QObject*>())->setVisible(true);
        item.Button = button;
        button->setProperty("item", QVariant::fromValue<void*>(&item));
        if (item.InMenu || item.HotKey) {
            QAction* action = popup_->addAction(item.Hint.isEmpty() ? item.ButtonID : item.Hint);
            action->setProperty("item", QVariant::fromValue<void*>(&item));
            connect(action, &QAction::triggered, this, [this, action] { ToolBtnClick(action); });
        }
    }
}

QString TTfWndForm::Caption() const { return windowTitle(); }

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

void TTfWndForm::LeaveEditMode()
{
    if (grid_->EditorMode()) grid_->SetEditorMode(false);
}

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
    table_->CheckBrowseMode();
    LeaveEditMode();
}

void TTfWndForm::CancelBtnClick()
{
    if (table_->State() == dsEdit || table_->State() == dsInsert) table_->Cancel();
    LeaveEditMode();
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
    const bool empty = table_->Bof() && table_->Eof();
    if (empty || (table_->State() == dsInsert && !table_->Modified())) {
        GetPrompts().Beep();
        return;
    }
    TMRMode answer = mrmAsk;
    if (com_ && com_->OnMinusRecord) com_->OnMinusRecord(*com_, answer);
    if (answer == mrmKeep) return;
    if (answer == mrmAsk &&
        GetPrompts().Message(TMsgKind::Confirmation, T(Txt::DeleteCaption), T(Txt::DeleteQuestion), mbYes | mbNo,
                             mrNo) != mrYes)
        return;
    LeaveEditMode();
    try {
        table_->Delete();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        table_->ShowError(QString::fromUtf8(e.what()));
    }
}

void TTfWndForm::mnRefreshClick() { RefreshAnyDataSet(*table_); }

void TTfWndForm::SortBtnClick()
{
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

void TTfWndForm::ToolBtnClick(QObject* sender)
{
    auto* item = static_cast<TTfToolItem*>(sender->property("item").value<void*>());
    if (!item) return;
    auto* button = qobject_cast<QToolButton*>(sender);
    if (button) button->setEnabled(false);
    try {
        ExecToolItem(sender, *item);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
    if (button) button->setEnabled(true);
}

void TTfWndForm::ExecToolItem(QObject*, TTfToolItem& item)
{
    if (!item.Action.isEmpty()) {
        RunTfEventProc(item.Action, table_.get(), nullptr, this);
        return;
    }
    if (!item.DetailTf.isEmpty()) {
        grid_->OpenSlaveForm(item, !qobject_cast<QMdiSubWindow*>(parentWidget()));
        return;
    }
    TLockForm lock(this, true);
    if (!lock.Locked()) return;
    if (com_) GetTTypeMan()->ExecuteButton(*com_, item.ButtonID);
}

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

bool TTfWndForm::CanPrefixFind() { return table_ && DeterminePrefixField(WindowPrefixArgs(*table_, this)) != nullptr; }

bool TTfWndForm::FindRecord(const QString& text, int length)
{
    const TPrefixOutcome outcome = SearchPrefix(WindowPrefixArgs(*table_, this), text.left(length));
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

void TTfWndForm::ChooseWithoutReturn()
{
    CloseConfirmed = true;
    Accepted = true;
    Close();
}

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
    closed_ = true;
    if (choice_ && table_) {
        TXTable& target = choice_->ChoiceTable();
        RefreshAnyDataSet(target);
        choice_->ClearPendingRefresh();
        const bool found = LocateSameRecord(target, *table_);
        if (found && Accepted) choice_->AcceptChoice();
        else if (!found && Accepted)
            GetPrompts().Message(TMsgKind::Information, choice_->ChoiceCaption(), T(Txt::ChoiceNotFound), mbOK, mrOk);
    }
    QWidget* frame = TfWindowFrame(this);
    if (info_ && frame && !frame->isMinimized()) {
        const QRect r = frame->geometry();
        if (qobject_cast<QMdiSubWindow*>(frame)) {
            info_->WindowState = frame->isMaximized() ? 2 : 0;
            info_->MdiLeft = r.left(), info_->MdiTop = r.top(), info_->MdiWidth = r.width(), info_->MdiHeight = r.height();
        } else {
            info_->ModalLeft = r.left(), info_->ModalTop = r.top(), info_->ModalWidth = r.width(),
            info_->ModalHeight = r.height();
        }
    }
    if (info_) {
        try {
            grid_->SaveLayout(*info_);
        } catch (const std::exception& e) {
            ShowAppException(e);
        }
        grid_->CloseSlaves();
        if (info_->Item && info_->Item->Window == this) info_->Item->Window = nullptr;
    }
    grid_->SetDataSource(nullptr);
    const bool keep = com_ && com_->NoCloseTable;
    if (com_) {
        com_->Form = nullptr;
        com_->Grid = nullptr;
        if (keep) {
            com_->KeepClosedTable(std::move(table_), std::move(info_));
        } else {
            com_->Table = nullptr;
            com_->Info = nullptr;
        }
        if (com_->OnFormClose) com_->OnFormClose(*com_);
        if (ownsCom_) delete com_;
        com_ = nullptr;
    }
    if (table_) table_->Close();
    table_.reset();
    info_.reset();
    GetTblMan()->CloseLookupTables(false);
    return true;
}

void TTfWndForm::contextMenuEvent(QContextMenuEvent* event)
{
    popup_->popup(event->globalPos());
}
