#pragma once
// Texts of the register's handlers: the deletion checks and the answers of its commands that
// have no work behind them yet.

namespace OCRegisterText {
inline constexpr char16_t Preparing[] = u"Подготовка к удалению...";
inline constexpr char16_t GroupHead[] = u"Группа с кодом ";
inline constexpr char16_t Mentioned[] = u" упомянута ";
inline constexpr char16_t Refused[] = u".\nУдаление запрещено";
inline constexpr char16_t InAssets[] = u"в справочнике основных средств";
inline constexpr char16_t InGroups[] = u"в справочнике групп основных средств";
inline constexpr char16_t CardQuestion[] = u"Вы, действительно, хотите удалить карточку?\n";
inline constexpr char16_t CardCaption[] = u"Подтверждение удаления карточки ";
inline constexpr char16_t ApprovedReval[] = u"Удаление утвержденной записи запрещено.";
// A card's rows in the other tables.
inline constexpr char16_t ChangingData[] = u"Идет изменение данных...";
inline constexpr char16_t ChangingTable[] = u"Изменяется таблица ";
inline constexpr char16_t TablesFailed[] = u"Ошибка изменения таблиц : ";
inline constexpr char16_t NoSubTablesField[] = u"Не определено поле 'SUB_TABLES' в справочнике групп основных средств";
inline constexpr char16_t NoTempTableField[] = u"Не определено поле 'TEMPTABLES_FORM' в справочнике групп основных средств";
inline constexpr char16_t NoGroupCodField[] = u"Не определено поле 'COD' в справочнике групп основных средств";
inline constexpr char16_t GroupNotFound[] = u"Не обнаружена группа ОС в справочнике групп";
inline constexpr char16_t GroupNotFoundCaption[] = u"Группа ОС не обнаружена";
inline constexpr char16_t GroupNotFoundQuestion[] =
    u"Не обнаружена группа ОС в справочнике групп.\nПроизвести удаление карточки основного средства ?";
inline constexpr char16_t DropHead[] = u"При изменении группы для основного средства информация будет удалена из таблиц : ";
inline constexpr char16_t DropTail[] = u"\nПроизвести изменение группы основного средства ?";
inline constexpr char16_t DropCaption[] = u"Изменение группы ОС";
inline constexpr char16_t DropRefused[] = u"Отказ от переноса";
inline constexpr char16_t RefInUse[] =
    u"Ссылка на данную запись обнаружена в карточках основных средств\nУдаление или изменение кода невозможно.";
inline constexpr char16_t BadCode[] = u"Недопустимый код: ";
// The dialog of a group's subordinate tables and component groups.
inline constexpr char16_t SubTablesCaption[] = u"Подчиненные таблицы";
inline constexpr char16_t ComponentGroupsCaption[] = u"Используемые группы комплектующих";
inline constexpr char16_t NoComponentGroups[] = u"Список групп комплектующих пуст.";
inline constexpr char16_t Ok[] = u"OK";
inline constexpr char16_t Cancel[] = u"Отменить";
inline constexpr char16_t Save[] = u"Сохранить";
inline constexpr char16_t Help[] = u"Справка";
// The commands of the register windows, as the user knows them.
inline constexpr char16_t NewRecord[] = u"Новая запись";
inline constexpr char16_t ScreenForm[] = u"Экранная форма";
}  // namespace OCRegisterText
