#pragma once
// The texts the group dialog and the import dialog share, whatever kind of item they hold.

namespace GroupImportMsg {

inline constexpr char16_t GroupNameLabel[] = u"Название группы:";
inline constexpr char16_t EnterGroupName[] = u"Введите название группы !";
inline constexpr char16_t GroupExistsBegin[] = u"Группа \"";
inline constexpr char16_t GroupExistsEnd[] = u"\" уже существует !";
inline constexpr char16_t ErrorCaption[] = u"Ошибка";
inline constexpr char16_t AskBegin[] = u"В группе \"";
inline constexpr char16_t RenameMiddle[] = u"\".\nИмпортировать его с именем \"";
inline constexpr char16_t RenameEnd[] = u" \" ?";
inline constexpr char16_t OkButton[] = u"OK";
inline constexpr char16_t CancelButton[] = u"Отмена";

}  // namespace GroupImportMsg
