#pragma once
// The texts of the "Конфигурация" list sub-pages: the text-field lengths with their check of
// table descriptions, the numbered tables and the mail client.

namespace ConfigListText {

// Text-field lengths.
inline constexpr char16_t LensBuiltIns[] =
    u"kfg_cfglen=Длина имен конфигурационных переменных\t15\n"
    u"kfg_tablen=Длина табельного номера работника\t5\n"
    u"kfg_kodlen=Длина кода начисления (удержания)\t3\n"
    u"kfg_uchlen=Длина учетного символа в табеле\t6";
inline constexpr char16_t CfgLenRule[] = u"Поля для имен конфигурационных переменных\nне должны быть короче 15 символов";
inline constexpr char16_t TabLenRule[] = u"Длина табельного номера должна\nбыть в пределах от 4 до 10 цифр";
inline constexpr char16_t KodLenRule[] = u"Длина расчетного кода должна\nбыть в пределах от 2 до 4 букв";
inline constexpr char16_t UchLenRule[] = u"Длина учетного символа в табеле\nне должна быть менее 6 символов";
inline constexpr char16_t PositiveRule[] = u"Длина должна быть больше нуля";
inline constexpr char16_t KeyTooLong[] = u"Имя переменной %1 слишком длинное\nдля использования в конфигурации задачи";
inline constexpr char16_t LineExists[] = u"Такая строка уже есть";
inline constexpr char16_t TableFirst[] = u"Сначала укажите псевдоним таблицы";
inline constexpr char16_t DeleteVariable[] = u"Удалить конфигурационную переменную %1?";
inline constexpr char16_t VariableNotFound[] = u"Описание переменной не найдено";
inline constexpr char16_t LensName[] = u"Название";
inline constexpr char16_t LensVals[] = u"Длина";
inline constexpr char16_t LensTable[] = u"Псевдоним таблицы или пусто";
inline constexpr char16_t LensField[] = u"Маска для псевдонимов полей";
inline constexpr char16_t DeleteButton[] = u"Удалить";
inline constexpr char16_t CheckButton[] = u"Проверить";

// The check of table descriptions.
inline constexpr char16_t CheckCaption[] = u"Проверка описаний таблиц";
inline constexpr char16_t CheckStopQuestion[] = u"Вы действительно хотите прервать проверку?";
inline constexpr char16_t CheckProgress[] = u"Проверено %1%";
inline constexpr char16_t WrongLength[] = u"\nНеверная длина поля с псевдонимом %1: %2";
inline constexpr char16_t CheckChoices[] =
    u"Подправить описание таблицы автоматически\n"
    u"Корректировать описание таблицы вручную\n"
    u"Оставить описание таблицы без изменений";
inline constexpr char16_t NotReadable[] = u"Описание таблицы %1 не читается:\n%2\n\nПроверка продолжается со следующей таблицы";
// The protocol of the check.
inline constexpr char16_t ProtocolCaption[] = u"Протокол проверки длин текстовых полей";
inline constexpr char16_t ProtocolChecked[] = u"Проверено описаний таблиц: %1";
inline constexpr char16_t ProtocolStopped[] = u"Проверка прервана пользователем";
inline constexpr char16_t ProtocolAllRight[] = u"Неверных длин текстовых полей не найдено";
inline constexpr char16_t ProtocolTable[] = u"%1 (%2): %3";
inline constexpr char16_t ProtocolField[] = u"    %1: длина %2, нужна %3";
inline constexpr char16_t OutcomeFixed[] = u"исправлено";
inline constexpr char16_t OutcomeOpened[] = u"открыто для правки";
inline constexpr char16_t OutcomeLeft[] = u"оставлено";
inline constexpr char16_t OutcomeUnread[] = u"не прочитано";
inline constexpr char16_t OutcomeUnchecked[] = u"не проверено: проверка прервана";

// Numbered tables.
inline constexpr char16_t NumTable[] = u"Псевдоним таблицы";
inline constexpr char16_t NumField[] = u"Псевдоним поля с номером";
inline constexpr char16_t NeedAlias[] = u"Какой-то псевдоним указать надо";
inline constexpr char16_t ImpliedNumbering[] = u"Для таблицы %1 нумерация подразумевается";
inline constexpr char16_t TableListed[] = u"Таблица %1 уже есть в списке";
inline constexpr char16_t BadNumberField[] = u"Поле должно быть числовым или текстовым\n(автоинкрементный тип данных исключается)";
inline constexpr char16_t DeleteTable[] = u"Удалить таблицу %1 из списка?";

// Register forms for all document types.
inline constexpr char16_t ChooseRegister[] = u"Выбор табличной формы реестра";
inline constexpr char16_t ReeAlias[] = u"Псевдоним";
inline constexpr char16_t Description[] = u"Описание";
inline constexpr char16_t NoTableForm[] = u"<нет табличной формы>";
inline constexpr char16_t FormListed[] = u"Эта табличная форма уже включена в список";
inline constexpr char16_t FormOfDocType[] =
    u"Табличная форма с псевдонимом %1 указана в описании типа документа %2 '%3'\n\n"
    u"Такую табличную форму нельзя использовать для отображения документов всех типов";

// Access groups.
inline constexpr char16_t GroupCode[] = u"Группа";
inline constexpr char16_t NotInBook[] = u"<нет в справочнике>";
inline constexpr char16_t GroupAssigned[] = u"Данная группа уже назначена";

// The mail client.
inline constexpr char16_t MailClient[] = u"Почтовый клиент по умолчанию";

}  // namespace ConfigListText
