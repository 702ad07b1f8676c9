#pragma once
// The texts of subordinate table forms, each kept here once.

#include <QString>

namespace SlaveText {
// "Табличную форму " + alias + " (" + title + ") нельзя открывать в качестве подчиненной".
inline constexpr char16_t RefusedHead[] = u"Табличную форму ";
inline constexpr char16_t RefusedTail[] = u") нельзя открывать в качестве подчиненной";
// "Для открытия табличной формы '" + title + " имеющаюся открытуя табличную форму надо закрыть".
inline constexpr char16_t OpenHead[] = u"Для открытия табличной формы '";
inline constexpr char16_t OpenTail[] = u" имеющаюся открытуя табличную форму надо закрыть";
// Followed by the button's name and, when it has a hint, " (" + hint + ")".
inline constexpr char16_t NoKeys[] = u"Не заданы ключевые поля для кнопки ";
inline constexpr char16_t KeyCount[] = u"Количество ключевых полей основной и подчиненной таблиц не совпадают для кнопки ";
// "Сначала надо сохранить запись в таблице '" + the master table's description + "'".
inline constexpr char16_t SaveMasterFirst[] = u"Сначала надо сохранить запись в таблице '";
// "В таблице '" + description + "' не заполнено поле " + the field's description.
inline constexpr char16_t MasterKeyEmptyHead[] = u"В таблице '";
inline constexpr char16_t MasterKeyEmptyTail[] = u"' не заполнено поле ";
// "Не удалось сохранить изменения в табличной форме '" + title + "':\n" + error +
// "\nИзменения, внесенные в текущую строку, будут отменены".
inline constexpr char16_t PostFailedHead[] = u"Не удалось сохранить изменения в табличной форме '";
inline constexpr char16_t PostFailedTail[] = u"\nИзменения, внесенные в текущую строку, будут отменены";
inline constexpr char16_t Deleted[] = u"-deleted-";
}  // namespace SlaveText

inline QString SlaveMessage(const char16_t* text) { return QString::fromUtf16(text); }
