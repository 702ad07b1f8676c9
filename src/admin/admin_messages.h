#pragma once
// The texts of the user administration: accounts, passwords and the audit log, each kept once.

#include <QString>

namespace AdmText {
inline constexpr char16_t AccessDenied[] = u"Отказано в доступе";
inline constexpr char16_t WrongLogin[] = u"Неверный логин или пароль.";
inline constexpr char16_t PasswordExpired[] = u"Срок действия пароля истек.";
// A password the administrator set without a term is changed at the first logon.
inline constexpr char16_t PasswordChangeCaption[] = u"Смена пароля";
inline constexpr char16_t PasswordOfAdministrator[] =
    u"Пароль задан администратором. При первом входе замените его своим паролем.";
inline constexpr char16_t PasswordTooShortFor[] = u"Пароль пользователя '%1' должен быть не менее %2 символов";
inline constexpr char16_t PasswordEmpty[] = u"Пустой пароль недопустим";
inline constexpr char16_t InsertFailed[] = u"Не удалось добавить нового пользователя";
inline constexpr char16_t SamePassword[] = u"Новый пароль идентичен старому";
inline constexpr char16_t PasswordTooShort[] = u"Пароль должен быть не менее %1 символов";
inline constexpr char16_t ConfirmDiffers[] = u"Новый пароль и его подтверждение не совпадают !!!";
inline constexpr char16_t InputError[] = u"Ошибка ввода!";
inline constexpr char16_t ListUserError[] = u"При обработке пользователя '%1' произошла ошибка: %2";
inline constexpr char16_t CannotOpenUsersFile[] = u"Не могу открыть файл настроек пользователей ";
inline constexpr char16_t AdminOnly[] = u"Изменять учетные записи других пользователей может только администратор";
inline constexpr char16_t HashUpgradeFailed[] =
    u"Не удалось заменить хэш пароля пользователя '%1' новым: %2";
// The password policy parameters.
inline constexpr char16_t MinPassLenCaption[] = u"Минимальная длинна пароля";
inline constexpr char16_t PassValPerCaption[] = u"Срок действия паролей";
inline constexpr char16_t PolicyNotSaved[] = u"Не удалось сохранить параметр %1";
// User kinds.
inline constexpr char16_t KindAdministrator[] = u"Администратор";
inline constexpr char16_t KindOrdinary[] = u"Простой пользователь";
inline constexpr char16_t KindBarred[] = u"Пользователь временно лишенный доступа";
inline constexpr char16_t KindUnknown[] = u"<>";
// The password dialog.
inline constexpr char16_t PasswCaption[] = u"Пароль пользователя";
inline constexpr char16_t PasswUser[] = u"Пользователь :";
inline constexpr char16_t PasswCurrent[] = u"Текущий пароль :";
inline constexpr char16_t PasswNew[] = u"Новый пароль :";
inline constexpr char16_t PasswConfirm[] = u"Подтверждение пароля :";
inline constexpr char16_t PasswExpDate[] = u"Срок действия пароля :";
inline constexpr char16_t PasswApply[] = u"Применить";
inline constexpr char16_t PasswCancel[] = u"Отмена";
// Audit events.
inline constexpr char16_t EventEnter[] = u"Регистрация в системе";
inline constexpr char16_t EventExit[] = u"Выход из системы";
inline constexpr char16_t EventChangePass[] = u"Смена пароля пользователя";
inline constexpr char16_t EventDelUser[] = u"Удаление пользователя";
inline constexpr char16_t EventNewUser[] = u"Создание нового пользователя";
inline constexpr char16_t EventChangeUser[] = u"Изменение прав пользователя";
inline constexpr char16_t EventMenuClick[] = u"Вход в пункт меню";
inline constexpr char16_t EventMetaData[] = u"Изменение метаданных";
inline constexpr char16_t NoEventSource[] = u"Инициализируйте источник сообщений";
inline constexpr char16_t NoLogTable[] =
    u"Таблица журнала аудита '%1' не найдена в базе данных: событие \"%2\" не записано";
// Access levels.
inline constexpr char16_t LevelFull[] = u"Полный доступ";
inline constexpr char16_t LevelReadOnly[] = u"Только чтение";
inline constexpr char16_t LevelNone[] = u"Пункт недоступен";
// The rights of menu items.
inline constexpr char16_t CannotOpenMenuFile[] = u"Не могу открыть файл меню ";
inline constexpr char16_t UnlistedItemsCaption[] = u"Пункты меню без описания прав доступны всем";
// Roles.
inline constexpr char16_t RoleImportCaption[] = u"Импорт описания роли  (Файл: %s)";
inline constexpr char16_t RoleListCaption[] = u"Роли  (Файл: %s)";
inline constexpr char16_t RoleNotDescribed[] = u"Нет описания роли с именем '%s'";
inline constexpr char16_t RoleInUse[] =
    u"Роль '%1' нельзя переименовать или удалить, пока на нее ссылаются: %2";
inline constexpr char16_t RoleUsedByUser[] = u"пользователь %1";
inline constexpr char16_t RoleUsedByItem[] = u"права пункта меню %1";
inline constexpr char16_t RoleNameTaken[] = u"Имя '%s' уже используется.\nВведите другое имя!";
inline constexpr char16_t RoleFileInUse[] = u"Файл '%s' уже используется";
// The role dialogs.
inline constexpr char16_t RoleManagerCaption[] = u"Менеджер ролей";
inline constexpr char16_t RoleSelected[] = u"     Выделено: ";
inline constexpr char16_t RoleColName[] = u"Обозначение";
inline constexpr char16_t RoleColDescription[] = u"Наименование роли";
inline constexpr char16_t RoleNewBtn[] = u"&Новая роль...";
inline constexpr char16_t RoleDelBtn[] = u"&Удалить роль";
inline constexpr char16_t RoleEditBtn[] = u"&Редактировать...";
inline constexpr char16_t RoleViewBtn[] = u"Просмотр...";
inline constexpr char16_t RoleNewFromBtn[] = u"Новая из &текущей...";
inline constexpr char16_t RoleImportBtn[] = u"&Импорт описания...";
inline constexpr char16_t RoleHelpBtn[] = u"&Справка";
inline constexpr char16_t RoleHelpBtn2[] = u"Справка";
inline constexpr char16_t RoleOkBtn[] = u"OK";
inline constexpr char16_t RoleImportTitle[] = u"Выбор файла с описаниями ролей";
inline constexpr char16_t RoleImportFilter[] = u"(*.dat) (*.dat)";
inline constexpr char16_t RoleImportFile[] = u"Roles";
inline constexpr char16_t AttentionCaption[] = u"Внимание!";
inline constexpr char16_t AskDeleteRole[] = u"Удалить роль?";
inline constexpr char16_t RoleEditCaption[] = u"Описание роли";
inline constexpr char16_t RoleEditTitle[] = u"Роль:  ";
inline constexpr char16_t RoleNoTitle[] = u"???";
inline constexpr char16_t RoleSheet[] = u"Общие сведения";
inline constexpr char16_t RoleDescLabel[] = u"Наименование";
inline constexpr char16_t RoleVersionGroup[] = u" Версия ";
inline constexpr char16_t RoleVerBeg[] = u"Роль используется, начиная с версии";
inline constexpr char16_t RoleVerEnd[] = u"Роль более не нужна, начиная с версии";
inline constexpr char16_t RoleNotes[] = u"Краткая характеристика и история изменений:";
inline constexpr char16_t RoleEnabled[] = u"Включена";
inline constexpr char16_t RoleEditCancel[] = u"Отменить";
inline constexpr char16_t RoleEditSave[] = u"Сохранить";
inline constexpr char16_t RoleNoName[] = u"Не задано имя роли";
inline constexpr char16_t AskSaveNewRole[] = u"Сохранить описание роли?";
inline constexpr char16_t AskSaveRole[] = u"Сохранить изменения роли?";
inline constexpr char16_t SelRoleCaption[] = u"Роли";
inline constexpr char16_t SelRoleColName[] = u"Имя роли";
inline constexpr char16_t SelRoleColDescription[] = u"Описание";
// The user list.
inline constexpr char16_t UserListCaption[] = u"Список пользователей";
inline constexpr char16_t UsersPage[] = u"Пользователи";
inline constexpr char16_t OptionsPage[] = u"Настройки";
inline constexpr char16_t SortByLogin[] = u"Имя";
inline constexpr char16_t SortByName[] = u"Фамилия, имя, отчество";
inline constexpr char16_t AdminFunctions[] = u"Функции администратора";
inline constexpr char16_t UserAdd[] = u"Добавить";
inline constexpr char16_t UserChange[] = u"Изменить";
inline constexpr char16_t UserDelete[] = u"Удалить";
inline constexpr char16_t UserPassword[] = u"Пароль";
inline constexpr char16_t KindGroup[] = u" Признак";
inline constexpr char16_t KindUserItem[] = u"Пользователь";
inline constexpr char16_t KindClosedItem[] = u"Доступ закрыт";
inline constexpr char16_t MainRoleColumn[] = u"Г";
inline constexpr char16_t RoleColumn[] = u"Имя Роли [описание]";
inline constexpr char16_t MinPassLenLabel[] = u"Минимальная длинна паролей";
inline constexpr char16_t DaysLabel[] = u"дней";
inline constexpr char16_t UserListExit[] = u"Выход";
inline constexpr char16_t OnlyDigits[] = u"Вводите только цифры";
inline constexpr char16_t AccountsOnlyWarning[] =
    u"Внимание! В списке есть пользователи, которые присутствуют только в таблице пользователей.\n"
    u"По умолчанию для них установлен признак \"Доступ закрыт\". При необходимости, этот признак и\n"
    u"другие атрибуты пользователя могут быть изменены. После выхода из формы списка эти\n"
    u"пользователи будут сохранены в dat-файле.";
inline constexpr char16_t KindChanged[] = u"Изменен признак пользователя ";
inline constexpr char16_t NewUserCaption[] = u"Ввод нового пользователя";
inline constexpr char16_t EditUserCaption[] = u"Редактирование карточки пользователя";
inline constexpr char16_t LoginTaken[] = u"Пользователь с таким идентификатором уже есть";
inline constexpr char16_t LoginBlank[] = u"Не задан идентификатор пользователя";
inline constexpr char16_t ModuleAdministration[] = u"Администрирование модуля";
inline constexpr char16_t AskDeleteUser[] = u"Вы действительно хотите удалить текущего пользователя ?";
inline constexpr char16_t CannotDeleteSelf[] =
    u"Пользователь в настоящее время работающий в разделе не может быть удалён!!!";
inline constexpr char16_t AskDeleteUserRole[] = u"Удалить роль для данного пользователя?";
inline constexpr char16_t DescLoginLabel[] = u"Идентификатор пользователя :";
inline constexpr char16_t DescNameLabel[] = u"Фамилия, Имя, Отчество пользователя :";
inline constexpr char16_t AskSaveCard[] = u"Вы действительно хотите сохранить карточку пользователя ?";
inline constexpr char16_t RenameNotOne[] =
    u"Переименование пользователя '%1' отменено: в таблице пользователей изменено записей: %2";
// The start-up and the logon.
inline constexpr char16_t EmptyDataFile[] = u"Имя .DAT файла не может быть пустым";
inline constexpr char16_t WarningCaption[] = u"Предупреждение!";
inline constexpr char16_t CannotWork[] = u"\nРабота программы невозможна...";
inline constexpr char16_t UserNotFound[] = u"Пользователь не найден";
inline constexpr char16_t ModuleBanned[] = u"Пользователь не имеет права на запуск данного модуля";
inline constexpr char16_t TemporarilyBarred[] = u"Вы временно не допущены к работе с этой задачей";
inline constexpr char16_t NoSuchUser[] = u"Такого пользователя в системе нет";
inline constexpr char16_t VersionHead[] = u"Версия описаний таблиц (";
inline constexpr char16_t VersionOlder[] = u")\nменьше версии программы (";
inline constexpr char16_t VersionOlderTail[] = u").\n";
inline constexpr char16_t AskChangePaths[] = u"Изменить настройку путей к DAT-файлам?";
inline constexpr char16_t CannotWorkShort[] = u"Работа программы невозможна.";
inline constexpr char16_t VersionDiffers[] = u") не соответствует версии программы (";
inline constexpr char16_t ChoiceChangePaths[] = u"Настраивать пути к DAT-файлам";
inline constexpr char16_t ChoiceSimulate[] = u"Имитировать режим новой версии";
inline constexpr char16_t AskSimulate[] = u".\nИмитировать режим новой версии?";
inline constexpr char16_t ConfigStep[] = u"Конфигурация раздела...";
// The logon dialog and the splash.
inline constexpr char16_t RegCaption[] = u"Регистрация пользователя";
inline constexpr char16_t RegName[] = u"Введите Ваше имя :";
inline constexpr char16_t RegPassword[] = u"Введите Ваш пароль :";
inline constexpr char16_t RegBase[] = u"Выберите базу данных :";
inline constexpr char16_t RegApply[] = u"&Применить";
inline constexpr char16_t RegExit[] = u"&Выход";
inline constexpr char16_t SplashCaption[] = u"ТРАМИН";
// The access dialogs of menu items.
inline constexpr char16_t AccessCaption[] = u"Права доступа к пункту меню.";
inline constexpr char16_t AcsUserCaption[] = u"Права пользователя.";
inline constexpr char16_t AccessItem[] = u"Пункт меню";
inline constexpr char16_t AccessType[] = u"Тип пункта";
inline constexpr char16_t AccessBlackList[] = u"\"Черный\" список";
inline constexpr char16_t AccessWhiteList[] = u"\"Белый\" список";
inline constexpr char16_t AccessSystemItem[] = u"Системный пункт";
inline constexpr char16_t AccessAdministrators[] = u"Администраторы";
inline constexpr char16_t AccessAllUsers[] = u"Пользователи раздела";
inline constexpr char16_t AccessUsersAndRoles[] = u"Пользователи и роли";
inline constexpr char16_t AccessPermission[] = u"Разрешение";
inline constexpr char16_t AccessBan[] = u"Запрет";
inline constexpr char16_t AccessUserRights[] = u"Права пользователя";
inline constexpr char16_t AccessParameter[] = u"Параметр доступа";
inline constexpr char16_t AccessParameterHint[] =
    u"Доступ к активатору по умолчанию \"черного\" списка и системного пункта";
inline constexpr char16_t AccessApply[] = u"Применить";
inline constexpr char16_t AccessLocksOut[] =
    u"Вас нет в \"белом\" списке: пункт станет недоступен и Вам. Применить права?";
inline constexpr char16_t AccessHelp[] = u"Справка";
inline constexpr char16_t AccessRolePrefix[] = u"Роль:";
inline constexpr char16_t AcsUserUser[] = u"Пользователь";
inline constexpr char16_t AcsUserType[] = u"Тип доступа";
inline constexpr char16_t AcsUserFull[] = u"Полный";
inline constexpr char16_t AcsUserOpen[] = u"Открыт";
inline constexpr char16_t AcsUserHalf[] = u"Только чтение ";
inline constexpr char16_t AcsUserVeto[] = u"Закрыт";
inline constexpr char16_t AcsUserActivator[] = u"Параметр доступа активатора";
inline constexpr char16_t AcsUserAuthorise[] = u"Авторизация записей\r\nв табличной форме";
// The audit texts of the access dialogs.
inline constexpr char16_t AuditUserAccess[] = u"Изменен доступ пользователя ";
inline constexpr char16_t AuditRoleAccess[] = u"Изменен доступ роли ";
inline constexpr char16_t AuditToObject[] = u" к объекту ";
inline constexpr char16_t AuditAdded[] = u". Добавлен в список: ";
inline constexpr char16_t AuditAddedToBans[] = u". Добавлен в список запрета";
inline constexpr char16_t AuditRemoved[] = u". Удален из списка: ";
inline constexpr char16_t AuditRemovedFromBans[] = u". Удален из списка запрета";
inline constexpr char16_t AuditLevel[] = u". Уровень доступа: ";
inline constexpr char16_t AuditItemType[] = u"Изменен тип пункта ";
inline constexpr char16_t AuditNotWritten[] =
    u"Права доступа сохранены, но журнал аудита не записан:\n%1\nИзменения прав останутся в очереди до следующего сохранения.";
// The title dialog.
inline constexpr char16_t TitlesCaption[] = u"Заголовки";
inline constexpr char16_t TitlesMainCaption[] = u"Заголовок главного окна программы";
inline constexpr char16_t TitlesAppTitle[] = u"Имя приложения в панели задач";
inline constexpr char16_t TitlesDefault[] = u"Восстановить\r\nумолчание";
inline constexpr char16_t TitlesOk[] = u"OK";
// The order of tool buttons.
inline constexpr char16_t ToolOrderCaption[] = u"Панели инструментов";
inline constexpr char16_t ToolOrderUpper[] = u"Верхняя панель";
inline constexpr char16_t ToolOrderLower[] = u"Нижняя панель";
inline constexpr char16_t ToolOrderOk[] = u"ОК";
inline constexpr char16_t ToolOrderCancel[] = u"Отменить";
// The kind chooser of menu items and actions.
inline constexpr char16_t KindGroup2[] = u" Вызываемый объект ";
inline constexpr char16_t KindNone[] = u"не задан";
inline constexpr char16_t KindTableForm[] = u"табличная форма";
inline constexpr char16_t KindActivator[] = u"активатор";
inline constexpr char16_t KindReport[] = u"отчет";
inline constexpr char16_t KindQuery[] = u"запрос";
inline constexpr char16_t KindProcedure[] = u"процедура";
inline constexpr char16_t KindAddIn[] = u"надстройка";
inline constexpr char16_t BoxSysProc[] = u" Системная процедура ";
inline constexpr char16_t BoxTableForm[] = u" Табличная форма ";
inline constexpr char16_t BoxActivator[] = u" Активатор / параметр ";
inline constexpr char16_t BoxReport[] = u" Отчет ";
inline constexpr char16_t BoxQuery[] = u" Запрос ";
inline constexpr char16_t BoxProcedure[] = u" Бизнес-процедура ";
inline constexpr char16_t BoxAddIn[] = u" Надстройка ";
inline constexpr char16_t AddInModule[] = u"&Модуль";
inline constexpr char16_t AddInFunction[] = u"&Функция";
inline constexpr char16_t ActivatorParamLabel[] = u"Параметр";
inline constexpr char16_t TfUnknown[] = u" - [???]";
inline constexpr char16_t TfChooserCaption[] = u"Табличные формы";
inline constexpr char16_t AddInNotFound[] = u"Не найдена надстройка\n";
inline constexpr char16_t AddInNotListed[] = u"Надстройка %1 отсутствует в списке надстроек.";
// The actions editor.
inline constexpr char16_t ActCaption[] = u"Подготовительно-заключительные действия";
inline constexpr char16_t ActPrepPage[] = u"Подготовительные операции";
inline constexpr char16_t ActFinalPage[] = u"Заключительные операции";
inline constexpr char16_t ActDescriptionPage[] = u"Описание операции";
inline constexpr char16_t ActVersionPage[] = u"Версия";
inline constexpr char16_t ActName[] = u"Операция";
inline constexpr char16_t ActUserChange[] = u"Действия при смене пользователя";
inline constexpr char16_t ActAlways[] = u"Должна выполняться";
inline constexpr char16_t ActNotAtChange[] = u"Не должна выполняться";
inline constexpr char16_t ActOnlyAtChange[] = u"Должна выполняться только при смене пользователя";
inline constexpr char16_t ActExecOnce[] = u"Выполняется один раз";
inline constexpr char16_t ActVerFrom[] = u"Операция используется, начиная с версии";
inline constexpr char16_t ActVerTo[] = u"Операция более не нужна начиная с версии";
inline constexpr char16_t ActNotes[] = u"Краткая характеристика и история изменений:";
inline constexpr char16_t ActAdd[] = u"Добавить";
inline constexpr char16_t ActDelete[] = u"Удалить";
inline constexpr char16_t ActOk[] = u"OK";
inline constexpr char16_t ActCancel[] = u"Отменить";
inline constexpr char16_t ActSave[] = u"Сохранить";
inline constexpr char16_t ActDatFiles[] = u"Дополнительные DAT-файлы";
inline constexpr char16_t ActNoName[] = u"Наименование операции не может быть пустым !!!";
inline constexpr char16_t ActErrorCaption[] = u"Ошибка !";
inline constexpr char16_t ActAskDelete[] = u"Удалить операцию?";
inline constexpr char16_t ActAskSave[] = u"Сохранить изменения?";
inline constexpr char16_t ActDatText[] = u"Эти настройки сохраняются в файле\n";
inline constexpr char16_t ActDatGroup[] = u" Что будем настраивать? ";
inline constexpr char16_t ActDatChoices[] = u"Мастер экранных форм\nМастер печатных форм\nМастер отчетов";
inline constexpr char16_t ActDatForms[] = u"экранных форм";
inline constexpr char16_t ActDatPrints[] = u"печатных форм";
inline constexpr char16_t ActDatReports[] = u"отчетов";
}  // namespace AdmText

inline QString AdmMessage(const char16_t* text) { return QString::fromUtf16(text); }
