#pragma once
// The texts of the start-up logon and the connection of the logical aliases, each kept once.

#include <QString>

namespace LogonText {
inline constexpr char16_t RecheckFailed[] = u"При подключении к БД не удалось пройти аутентификацию";
inline constexpr char16_t TempCheckFailed[] = u"При создании временного подключения не удалось пройти аутентификацию";
inline constexpr char16_t CannotConnectDb[] = u"Cannot connect to database '%1'";
// Before anybody has logged on there is no administrator to repair a connection: the user
// may only try again or leave.
inline constexpr char16_t NoReserveDatabase[] =
    u"Не описано ни одной резервной базы данных, на которую можно переключиться.\n"
    u"Резервные базы данных описываются в менеджере БД.";
inline constexpr char16_t RetryConnect[] = u"Повторить попытку подключения?\n(Отмена - выход из программы)";
// The parameters the logon declares.
inline constexpr char16_t CheckLookup[] = u"Проверять Lookup-таблицы";
inline constexpr char16_t AutoRefresh[] = u"Режим автообновления таблиц в MDI-окнах";
inline constexpr char16_t ForceDateFm[] = u"Форсировать формат даты для задачи";
inline constexpr char16_t PrepareSQL[] = u"Подготавливать запросы для CalcSQL";
inline constexpr char16_t SQLReadOnly[] = u"Сохранять ЖХО только запросами";
inline constexpr char16_t PrepareCfg[] = u"Подготавливать запросы для конфигурации";
inline constexpr char16_t SQLTempSave[] = u"Сохранять временные таблицы запросами";
inline constexpr char16_t NotesSize[] = u"Максимальный размер записной книжки, Mб";
inline constexpr char16_t MSPrimary[] = u"Дублировать кластерный индекс на MS SQL";
inline constexpr char16_t CacheTran[] = u"При кэшировании таблиц использовать транзакции";
inline constexpr char16_t CachNoLock[] = u"Исключить блокировки при загрузке в кэш";
inline constexpr char16_t SpecRegion[] = u"Специальный режим учета региональных настроек";
inline constexpr char16_t UseRoundN[] = u"Округление по правилам ФНС";
inline constexpr char16_t NewRights[] = u"Вариант настроек прав доступа";
inline constexpr char16_t MAAccess[] = u"Доступ к пункту Администратора меню";
}  // namespace LogonText

inline QString LogonMessage(const char16_t* text) { return QString::fromUtf16(text); }
