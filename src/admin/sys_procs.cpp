#include "admin/sys_procs.h"

#include "admin/adm_user.h"
#include "admin/menu_admin.h"
#include "admin/menu_messages.h"
#include "admin/plug_ins.h"
#include "admin/role_man.h"
#include "common/app_exception.h"
#include "common/command_services.h"
#include "common/message_boxes.h"
#include "common/prompts.h"
#include "tableforms/tf_man_messages.h"

#include <iterator>

namespace {

using W = TCommandWindow;

void Open(W window, const QString& argument = {}) { OpenCommandWindow(window, argument); }

void CloseAllThenOpen(W window)
{
    CloseAllMdiChildren();
    Open(window);
}

void NotInThisVersion() { WarningBox(ApplicationTitle(), MenuMessage(MenuText::Version11Only)); }

// An error of the window is shown here; the silent abort ends it quietly.
void OpenShowingErrors(W window, const QString& argument = {})
{
    try {
        Open(window, argument);
    } catch (const std::exception& e) {
        ShowAppException(e);
    }
}

void ChangePassword(TMenuAdmin&)
{
    TAdmUser& adm = GetAdmUser();
    TDescUser card = adm.CurrentUser;
    adm.ChangePassword(card);
}

void RunAddIn(TMenuAdmin&)
{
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

void ActionsEditor(TMenuAdmin&)
{
    GetPrompts().SetScreenCursor(crHourGlass);
    try {
        Open(W::ActionsEditor);
    } catch (const std::exception& e) {
        GetPrompts().SetScreenCursor(crArrow);
        ShowAppException(e);
        return;
    }
    GetPrompts().SetScreenCursor(crArrow);
}

void ChooseDatabase(TMenuAdmin&)
{
    CloseAllMdiChildren();
    if (!OpenCommandWindow(W::ChooseDatabase)) return;
    WarningBox(ApplicationTitle(), MenuMessage(MenuText::RestartAfterDatabaseChange));
    RunMainCommand(TMainCommand::TerminateApplication);
}

struct TSysProc {
    const char16_t* name;
    void (*handler)(TMenuAdmin& menu);
    bool administratorsOnly;
};

const TSysProc kProcs[] = {
    {u"<нет>", nullptr, false},
    {u"Администратор меню", [](TMenuAdmin& m) { m.EditMainMenu(); }, true},
    {u"Мастер таблиц", [](TMenuAdmin&) { CloseAllThenOpen(W::TableManager); }, true},
    {u"Мастер табличных форм", [](TMenuAdmin&) { Open(W::TableFormManager); }, false},
    {u"Настройка печати", [](TMenuAdmin&) { Open(W::PrintSettings); }, false},
    {u"MDI-каскад", [](TMenuAdmin&) { RunMainCommand(TMainCommand::CascadeMdi); }, false},
    {u"MDI-вертикальная мозаика", [](TMenuAdmin&) { RunMainCommand(TMainCommand::TileMdiVertically); }, false},
    {u"MDI-горизонтальная мозаика", [](TMenuAdmin&) { RunMainCommand(TMainCommand::TileMdiHorizontally); }, false},
    {u"MDI-закрыть все окна", [](TMenuAdmin&) { CloseAllMdiChildren(); }, false},
    {u"Завершить приложение", [](TMenuAdmin&) { RunMainCommand(TMainCommand::CloseMainWindow); }, false},
    {u"Смена пароля", ChangePassword, false},
    {u"Список пользователей", [](TMenuAdmin&) { Open(W::UserList); }, true},
    {u"Мастер экранных форм", [](TMenuAdmin&) { Open(W::FormWizard); }, false},
    {u"Мастер печатных форм", [](TMenuAdmin&) { Open(W::PrintWizard); }, false},
    {u"Упаковка таблиц DBASE", [](TMenuAdmin&) { CloseAllThenOpen(W::MassOperations); }, true},
    {u"Мастер отчетов", [](TMenuAdmin&) { Open(W::ReportList); }, false},
    {u"Менеджер типов таблиц", [](TMenuAdmin&) { Open(W::TableTypes); }, true},
    {u"Мастер запросов", [](TMenuAdmin&) { Open(W::QueryList); }, false},
    {u"Мастер бизнес-процедур", [](TMenuAdmin&) { Open(W::ProcedureList); }, false},
    {MenuText::PlugInsCaption, RunAddIn, false},
    {u"Календарь", [](TMenuAdmin&) { Open(W::Calendar); }, false},
    {u"Калькулятор", [](TMenuAdmin&) { Open(W::Calculator); }, false},
    {u"Смена пользователя", [](TMenuAdmin& m) { if (m.ChangeUser) m.ChangeUser(); }, false},
    {u"Подготовительно-заключительные операции", ActionsEditor, true},
    {u"Хранимые процедуры", [](TMenuAdmin&) { NotInThisVersion(); }, false},
    {u"Триггеры", [](TMenuAdmin&) { NotInThisVersion(); }, false},
    {u"Проверка первичных индексов", [](TMenuAdmin&) { NotInThisVersion(); }, false},
    {u"Импорт КЛАДР", [](TMenuAdmin&) { Open(W::KladrImport); }, false},
    {u"Запросы, общие для всех задач",
     [](TMenuAdmin&) { OpenShowingErrors(W::QueryList, MenuMessage(MenuText::CommonQueriesStore)); }, false},
    {u"Смена БД", ChooseDatabase, false},
    {u"Менеджер ролей", [](TMenuAdmin&) { GetRoleMan().ShowDialog(nullptr, nullptr, false); }, true},
    {u"Дизайнер внешних отчетов", nullptr, false},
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

void RunSysProc(TMenuAdmin& menu, int number)
{
    if (number < 1 || number >= SysProcCount()) return;
    const TSysProc& proc = kProcs[number];
    if (proc.administratorsOnly && GetAdmUser().CurrentUser.Kind != kUserAdministrator)
        throw Exception(QString::fromUtf16(TfManMsg::AdminOnly));
    if (proc.handler) proc.handler(menu);
}
