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
}  // namespace OCRegisterText
