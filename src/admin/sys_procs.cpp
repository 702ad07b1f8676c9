#include "admin/sys_procs.h"

#include "admin/adm_user.h"
#include "admin/menu_admin.h"
#include "admin/menu_messages.h"
#include "admin/plug_ins.h"
#include "admin/role_man.h"
#include "common/app_exception.h"
#include "common/common_messages.h"
#include "common/command_services.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "tableforms/tf_man_messages.h"

#include <iterator>

namespace {

using W = TCommandWindow;

// What a command whose window is not part of the program yet answers: the text of the item.
void NotAvailable(const QString& text)
{
    InfoBox(ApplicationTitle(), QString::fromUtf16(CommonText::CommandNotAvailable) + text);
}

void Open(W window, const QString& text, const QString& argument = {})
{
    if (!HasCommandWindow(window)) {
        NotAvailable(text);
        return;
    }
    OpenCommandWindow(window, argument);
}

void CloseAllThenOpen(W window, const QString& text)
{
    if (!HasCommandWindow(window)) {
        NotAvailable(text);
        return;
    }
    CloseAllMdiChildren();
    Open(window, text);
}

void NotInThisVersion() { WarningBox(ApplicationTitle(), MenuMessage(MenuText::Version11Only)); }

// An error of the window is shown here; the silent abort ends it quietly.
void OpenShowingErrors(W window, const QString& text, const QString& argument = {})
{
    try {
        Open(window, text, argument);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void ChangePassword(TMenuAdmin&, const QString&)
{
    TAdmUser& adm = GetAdmUser();
    TDescUser card = adm.CurrentUser;
    adm.ChangePassword(card);
}

void RunAddIn(TMenuAdmin&, const QString& text)
{
    if (!HasPlugInsListDialog()) {
        NotAvailable(text);
        return;
    }
    TPlugInsList list;
    list.Scan();
    int plugIn = -1;
    int function = -1;
    if (!ShowPlugInsListDialog(list, QString(), plugIn, function) || plugIn < 0 || plugIn >= list.Count()) return;
    QString name;
    if (function >= 0) list[plugIn].ReadFunctions();
    if (function >= 0 && function < int(list[plugIn].Functions.size())) {
        name = list[plugIn].Functions[size_t(function)].Name;
    } else if (!GetPrompts().InputText(MenuMessage(MenuText::RunAddInCaption), MenuMessage(MenuText::RunAddInPrompt),
                                       name)) {
        return;
    }
    name = name.trimmed();
    // Only a function the add-in declares runs; anything else gets the add-in layer's message.
    if (!name.isEmpty()) list[plugIn].CallFunction(name);
}

void ActionsEditor(TMenuAdmin&, const QString& text)
{
    if (!HasCommandWindow(W::ActionsEditor)) {
        NotAvailable(text);
        return;
    }
    GetPrompts().SetScreenCursor(crHourGlass);
    try {
        Open(W::ActionsEditor, text);
    } catch (const std::exception& e) {
        GetPrompts().SetScreenCursor(crArrow);
        ShowAppException(e);
        return;
    }
    GetPrompts().SetScreenCursor(crArrow);
}

void ChooseDatabase(TMenuAdmin&, const QString& text)
{
    if (!HasCommandWindow(W::ChooseDatabase)) {
        NotAvailable(text);
        return;
    }
    CloseAllMdiChildren();
    if (!OpenCommandWindow(W::ChooseDatabase)) return;
    WarningBox(ApplicationTitle(), MenuMessage(MenuText::RestartAfterDatabaseChange));
    RunMainCommand(TMainCommand::TerminateApplication);
}

void EditMenu(TMenuAdmin& menu, const QString& text)
{
    if (!HasMenuEditor()) {
        NotAvailable(text);
        return;
    }
    menu.EditMainMenu();
}

void RoleManager(TMenuAdmin&, const QString& text)
{
    if (!HasRoleListDialog()) {
        NotAvailable(text);
        return;
    }
    GetRoleMan().ShowDialog(nullptr, nullptr, false);
}

void ChangeUser(TMenuAdmin& menu, const QString& text)
{
    if (!menu.ChangeUser) {
        NotAvailable(text);
        return;
    }
    menu.ChangeUser();
}

struct TSysProc {
    const char16_t* name;
    void (*handler)(TMenuAdmin& menu, const QString& text);
    bool administratorsOnly;
};

using M = TMenuAdmin;
using T = const QString&;

const TSysProc kProcs[] = {
    {u"<нет>", nullptr, false},
    {u"Администратор меню", EditMenu, true},
    {u"Мастер таблиц", [](M&, T t) { CloseAllThenOpen(W::TableManager, t); }, true},
    {u"Мастер табличных форм", [](M&, T t) { Open(W::TableFormManager, t); }, false},
    {u"Настройка печати", [](M&, T t) { Open(W::PrintSettings, t); }, false},
    {u"MDI-каскад", [](M&, T) { RunMainCommand(TMainCommand::CascadeMdi); }, false},
    {u"MDI-вертикальная мозаика", [](M&, T) { RunMainCommand(TMainCommand::TileMdiVertically); }, false},
    {u"MDI-горизонтальная мозаика", [](M&, T) { RunMainCommand(TMainCommand::TileMdiHorizontally); }, false},
    {u"MDI-закрыть все окна", [](M&, T) { CloseAllMdiChildren(); }, false},
    {u"Завершить приложение", [](M&, T) { RunMainCommand(TMainCommand::CloseMainWindow); }, false},
    {u"Смена пароля", ChangePassword, false},
    {u"Список пользователей", [](M&, T t) { Open(W::UserList, t); }, true},
    {u"Мастер экранных форм", [](M&, T t) { Open(W::FormWizard, t); }, false},
    {u"Мастер печатных форм", [](M&, T t) { Open(W::PrintWizard, t); }, false},
    {u"Упаковка таблиц DBASE", [](M&, T t) { CloseAllThenOpen(W::MassOperations, t); }, true},
    {u"Мастер отчетов", [](M&, T t) { Open(W::ReportList, t); }, false},
    {u"Менеджер типов таблиц", [](M&, T t) { Open(W::TableTypes, t); }, true},
    {u"Мастер запросов", [](M&, T t) { Open(W::QueryList, t); }, false},
    {u"Мастер бизнес-процедур", [](M&, T t) { Open(W::ProcedureList, t); }, false},
    {MenuText::PlugInsCaption, RunAddIn, false},
    {u"Календарь", [](M&, T t) { Open(W::Calendar, t); }, false},
    {u"Калькулятор", [](M&, T t) { Open(W::Calculator, t); }, false},
    {u"Смена пользователя", ChangeUser, false},
    {u"Подготовительно-заключительные операции", ActionsEditor, true},
    {u"Хранимые процедуры", [](M&, T) { NotInThisVersion(); }, false},
    {u"Триггеры", [](M&, T) { NotInThisVersion(); }, false},
    {u"Проверка первичных индексов", [](M&, T) { NotInThisVersion(); }, false},
    {u"Импорт КЛАДР", [](M&, T t) { Open(W::KladrImport, t); }, false},
    {u"Запросы, общие для всех задач",
     [](M&, T t) { OpenShowingErrors(W::QueryList, t, MenuMessage(MenuText::CommonQueriesStore)); }, false},
    {u"Смена БД", ChooseDatabase, false},
    {u"Менеджер ролей", RoleManager, true},
    {u"Дизайнер внешних отчетов", nullptr, false},
    {u"Подчиненные кадровые таблицы", [](M&, T t) { Open(W::PersonnelTables, t); }, true},
};

}  // namespace

int SysProcCount() { return int(std::size(kProcs)); }

QString SysProcName(int number)
{
    if (number < 0 || number >= SysProcCount()) return {};
    return QString::fromUtf16(kProcs[number].name);
}

QStringList SysProcNames()
{
    QStringList names;
    for (int i = 0; i < SysProcCount(); ++i) names << SysProcName(i);
    return names;
}

void RunSysProcByName(TMenuAdmin& menu, const QString& name)
{
    const int number = int(SysProcNames().indexOf(name));
    if (number > 0) RunSysProc(menu, number, name);
}

void RunSysProc(TMenuAdmin& menu, int number, const QString& text)
{
    if (number < 1 || number >= SysProcCount()) return;
    const TSysProc& proc = kProcs[number];
    if (proc.administratorsOnly && GetAdmUser().CurrentUser.Kind != kUserAdministrator)
        throw Exception(QString::fromUtf16(TfManMsg::AdminOnly));
    // The item's own text names the command; an item without one is known by the procedure.
    QString shown = text;
    shown.remove(u'&');
    if (shown.trimmed().isEmpty()) shown = SysProcName(number);
    if (proc.handler) proc.handler(menu, shown);
}
