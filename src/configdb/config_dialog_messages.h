#pragma once
// The texts of the "Конфигурация" dialog and of its package settings, each kept here once.

namespace ConfigDlgText {
inline constexpr char16_t Caption[] = u"Конфигурация";
inline constexpr char16_t Saving[] = u"Сохранение конфигурации";
// The wait texts of the pages' savers, in the saving order.
inline constexpr char16_t SavingInit[] = u"Начальная установка...";
inline constexpr char16_t SavingControl[] = u"Учетная политика...";
inline constexpr char16_t SavingPrint[] = u"Тексты документов...";
inline constexpr char16_t SavingDefaults[] = u"Умолчания...";
inline constexpr char16_t SavingAuthor[] = u"Авторизация...";
inline constexpr char16_t SavingDialog[] = u"Интерфейс...";
inline constexpr char16_t NotSaved[] = u"Не сохранены параметры: ";
inline constexpr char16_t DamagedParams[] = u"Повреждён файл параметров %1, строка %2: %3";

inline constexpr char16_t PageInit[] = u"Начальная установка";
inline constexpr char16_t PageControl[] = u"Уровень контроля";
inline constexpr char16_t PageDefaults[] = u"Умолчания";
inline constexpr char16_t PagePrint[] = u"Печать документов";
inline constexpr char16_t PageAuthor[] = u"Авторизация";
inline constexpr char16_t PageDialog[] = u"Диалог";
inline constexpr char16_t UchetAll[] = u"Для всех операторов";
inline constexpr char16_t UchetOper[] = u"Для текущего оператора";
inline constexpr char16_t Lens[] = u"Длины текстовых полей";
inline constexpr char16_t NumTables[] = u"Таблицы с номерами строк";
inline constexpr char16_t AllRee[] = u"Табличные формы с реестрами по всем типам документов";
inline constexpr char16_t SprMol[] = u"Справочники";
inline constexpr char16_t SprDog[] = u"Договора";
inline constexpr char16_t NumDocs[] = u"Нумерация";
inline constexpr char16_t EMail[] = u"Почта";
inline constexpr char16_t Cache[] = u"Кэширование";
inline constexpr char16_t TFCache[] = u"Кэширование для табличных форм";
inline constexpr char16_t TFThread[] = u"Асинхронная загрузка";
inline constexpr char16_t Warnings[] = u"Подтверждения";
inline constexpr char16_t TForms[] = u"Табличные формы";
inline constexpr char16_t ReeCache[] = u"Реестры";
inline constexpr char16_t BankClient[] = u"Банк-клиент";
inline constexpr char16_t Save[] = u"Сохранить";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t AutorBox[] = u" Доступ к справочнику \"Операции и проводки\" ";
inline constexpr char16_t Autor[] = u"авторизация доступа к журналу операций (ЖХО)";
inline constexpr char16_t AddKSpr[] = u"Добавить...";
inline constexpr char16_t AuthorHeader[] = u"Обратите внимание:";
inline constexpr char16_t AuthorLabel[] =
    u"Параметры этой группы можно задавать, только если Вы вошли в задачу с непустым кодом оператора. "
    u"Действие авторизации частично отменяется, если Вам даны права администратора.";
}  // namespace ConfigDlgText
