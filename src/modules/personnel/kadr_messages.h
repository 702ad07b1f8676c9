#pragma once
// The texts of the personnel-number dependencies, each in one place. The ban messages keep
// their carriage returns and the Latin "c" that begins their second line.

namespace KadrText {

inline constexpr char16_t KadrPerName[] = u"kfg_KadrPer";
inline constexpr char16_t KadrPerCaption[] = u"Перечень подчиненных кадровых таблиц";
inline constexpr char16_t ClrCaption[] = u"Признак чистки таблицы при удалении таб.N";
inline constexpr char16_t ChgCaption[] = u"Признак одновременного изменения таб.N";
inline constexpr char16_t NoDCaption[] = u"Признак запрета на удаление табельного N";
inline constexpr char16_t NoCCaption[] = u"Признак запрета на изменения табельного N";
inline constexpr char16_t AlsCaption[] = u"Псевдоним поля табельного N в таблице";
inline constexpr char16_t MsDCaption[] = u"Сообщение о запрете удаления табельного N";
inline constexpr char16_t MsCCaption[] = u"Сообщение о запрете изменения табельного N";

inline constexpr char16_t True[] = u"ИСТИНА";
inline constexpr char16_t False[] = u"ЛОЖЬ";
inline constexpr char16_t Placeholder[] = u"<ТабN>";

inline constexpr char16_t MsgCh70NoChange[] =
    u"В расчетных ведомостях имеются записи\r\nc табельным номером <ТабN>. Изменение запрещено";
inline constexpr char16_t MsgCh70NoDelete[] =
    u"В расчетных ведомостях существуют записи\r\nc табельным номером <ТабN>. Удаление запрещено";
inline constexpr char16_t MsgNaznNoChange[] =
    u"В штатной расстановке имеется назначение\r\nc табельным номером <ТабN>. Изменение запрещено";
inline constexpr char16_t MsgNaznNoDelete[] =
    u"В штатной расстановке имеется действующее назначение\r\nc табельным номером <ТабN>. Удаление строки "
    u"запрещено";
inline constexpr char16_t MsgLicChNoChange[] =
    u"В лицевых счетах имеются записи\r\nc табельным номером <ТабN>. Изменение запрещено";
inline constexpr char16_t NaznNoDeleteCond[] = u"EMPTY(NAZN.VYBT_D)|NAZN.VYBT_D>=ДАТА";

inline constexpr char16_t WaitDelete[] = u"Удаление личной карточки...";
inline constexpr char16_t WaitDeleteCheck[] = u"Проверка допустимости удаления\n";
inline constexpr char16_t WaitClean[] = u"Чистка таблицы ";
inline constexpr char16_t WaitPhoto[] = u"Удаление фотографии...";
inline constexpr char16_t InTable[] = u"В таблице ";
inline constexpr char16_t NoFieldAlias[] = u" нет поля с псевдонимом ";
inline constexpr char16_t WrongLength[] = u" неверная длина поля ";
inline constexpr char16_t DeleteBanHead[] = u"В таблице с псевдонимом ";
inline constexpr char16_t DeleteBanTail[] = u" \nесть записи с табельным номером ";
// Ours: the card and the rows of every dependent table go in one transaction, which one
// database alone can hold.
inline constexpr char16_t OtherDatabase[] = u"Таблица %1 в другой базе данных: удаление личной карточки невозможно";

inline constexpr char16_t WaitChange[] = u"Изменение табельного номера...";
inline constexpr char16_t WaitChangeCheck[] = u"Проверка допустимости изменения\n";
inline constexpr char16_t WaitChangeTable[] = u"Изменение данных таблицы ";
inline constexpr char16_t NumberUsedHead[] = u"Табельный номер ";
inline constexpr char16_t NumberUsedTail[] = u" уже используется!";
inline constexpr char16_t ChangeBanHead[] = u" есть записи с условием\nзапрета изменения для табельного номера ";
inline constexpr char16_t ChangeCondWrong[] = u"Условие изменения табельного номера\nнекорректно для таблицы ";
inline constexpr char16_t NoDescription[] = u"Не найдено описание таблицы ";
inline constexpr char16_t NotLogical[] = u"Тип выражения должен быть логический!";
inline constexpr char16_t OtherDatabaseChange[] =
    u"Таблица %1 в другой базе данных: изменение табельного номера невозможно";

inline constexpr char16_t CardCaption[] = u"Личная карточка";
inline constexpr char16_t SaveBeforeChange[] =
    u"Перед изменением табельного номера\nнеобходимо сохранить сделанные изменения.\nСохранить измененные данные?";

inline constexpr char16_t ListCaption[] = u"Перечень подчиненных таблиц для кадровой картотеки";
inline constexpr char16_t SettingsCaption[] = u"Настройки для таблицы ";
inline constexpr char16_t SettingsCaptionBare[] = u"Настройки для таблицы: (псевдоним)";
inline constexpr char16_t CannotChange[] = u"Эту настройку изменять нельзя";
inline constexpr char16_t NoTableDescription[] = u"Не найдено описание таблицы с псевдонимом ";
inline constexpr char16_t NoFieldAliasGiven[] = u"Не задан псевдоним поля для табельного номера!";
inline constexpr char16_t SomeAliasNeeded[] = u"Какой-то псевдоним поля указать надо!";
inline constexpr char16_t NewFieldCaption[] = u"Новое поле для табельного номера";
inline constexpr char16_t ReplaceOldField[] = u"Заменить старое поле на новое";
inline constexpr char16_t AddNewField[] = u"Добавить новое поле к старому";
inline constexpr char16_t WrongFieldType[] = u"Неверный тип поля: поле с табельным\nномером должно иметь символьный тип";
inline constexpr char16_t FieldTooShort[] = u"Длина этого поля меньше необходимой!";
inline constexpr char16_t FieldTooLong[] = u"Длина этого поля больше необходимой!\nВы уверены, что поле выбрано верно?";
inline constexpr char16_t NotANumberField[] =
    u"Судя по описанию поля, оно\nне является табельным номером.\nВы уверены, что поле выбрано верно?";
inline constexpr char16_t TableNotFound[] = u"Не найдена таблица с псевдонимом ";
inline constexpr char16_t CannotRemoveDefault[] = u"Эту таблицу нельзя удалять из списка!";
inline constexpr char16_t RemoveQuestion[] = u"Удалить таблицу %1 из перечня?";
inline constexpr char16_t NoCardIndex[] = u"Кадровую картотеку выбирать нельзя!";
inline constexpr char16_t AlreadyListed[] = u"Эта таблица уже есть в списке!";
inline constexpr char16_t SharedSettings[] = u"Таблицы %1 и %2 используют одни и те же настройки";
inline constexpr char16_t ChooseTable[] = u"Выбор таблицы";
// Ours: the audit line of a changed setting.
inline constexpr char16_t AuditSetting[] = u"Настройка подчиненной кадровой таблицы %1 = %2";

}  // namespace KadrText
