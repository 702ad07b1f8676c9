#pragma once
// Texts of the register's handlers: the deletion checks and the answers of its commands that
// have no work behind them yet.

namespace OCRegisterText {
inline constexpr char16_t Preparing[] = u"Подготовка к удалению...";
inline constexpr char16_t GroupHead[] = u"Группа с кодом ";
inline constexpr char16_t CardHead[] = u"Карточка с кодом ";
inline constexpr char16_t Mentioned[] = u" упомянута ";
inline constexpr char16_t Refused[] = u".\nУдаление запрещено";
inline constexpr char16_t InAssets[] = u"в справочнике основных средств";
inline constexpr char16_t InGroups[] = u"в справочнике групп основных средств";
inline constexpr char16_t InMoves[] = u"в таблице движения основных средств";
inline constexpr char16_t InAmort[] = u"в таблице амортизации основных средств";
inline constexpr char16_t CardQuestion[] = u"Вы, действительно, хотите удалить карточку?\n";
inline constexpr char16_t CardCaption[] = u"Подтверждение удаления карточки ";
// The commands of the register windows, as the user knows them.
inline constexpr char16_t NewRecord[] = u"Новая запись";
inline constexpr char16_t ScreenForm[] = u"Экранная форма";
// The register's windows.
inline constexpr char16_t ByGroups[] = u" по группам";
inline constexpr char16_t AllDepartments[] = u"Все подразделения";
inline constexpr char16_t DepartmentGroups[] = u"Группы подразделений";
inline constexpr char16_t HasSubgroups[] = u"имеются подгруппы";
inline constexpr char16_t InComponentGroups[] = u"В справочнике групп комплектующих";
inline constexpr char16_t InF11Groups[] = u"В справочнике групп ОС для формы 11";
inline constexpr char16_t InAssetGroups[] = u"В справочнике групп основных средств";
inline constexpr char16_t OnlyByScreenForm[] = u"Изменять значения полей допускается только через экранную форму.";
inline constexpr char16_t AddByGroups[] =
    u"Добавления карточки основного средства осуществляется\nв режиме сортировки по группам.";
// The card's key fields and a new card.
inline constexpr char16_t InwCaption[] = u"Изменение инвентарного номера";
inline constexpr char16_t InwQuestion[] = u"Вы действительно хотите изменить\nинвентарный номер основного средства ?";
inline constexpr char16_t DateCaption[] = u"Подтверждение даты";
inline constexpr char16_t DateQuestion[] = u"Указанная дата входит в уже закрытый период\nПринять введенную дату ?";
inline constexpr char16_t DateRefused[] = u"Введенная дата не принята.";
inline constexpr char16_t GroupCaption[] = u"Изменение группы основного средства";
inline constexpr char16_t GroupQuestion[] = u"Вы действительно хотите изменить\nгруппу основного средства ?";
inline constexpr char16_t NoSubcodOld[] = u"В таблице не обнаружено поле 'SUBCOD_OLD'\nИзменение группы невозможно.";
inline constexpr char16_t DeptCaption[] = u"Изменение подразделение основного средства";
inline constexpr char16_t DeptQuestion[] = u"Вы действительно хотите изменить\nподразделение основного средства ?";
inline constexpr char16_t OperNotFound[] = u"Операция с указанным кодом не обнаружена в справочнике";
inline constexpr char16_t OperOtherType[] = u"Операция с указанным кодом соответствует другому типу операции";
inline constexpr char16_t ChooseGroup[] = u"Для добавления карточки основного средства\nпредварительно выберите группу.";
inline constexpr char16_t NoGroups[] = u"Не указаны группы.";
}  // namespace OCRegisterText
