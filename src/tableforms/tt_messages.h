/*
 * Holds the Russian interface texts as UTF-16 constants, with a single helper for conversion. Text
 * turns a constant into a QString, whose '%1' place can then be filled with arg(); the number
 * beside a message is its string id. The constants are inline, so the units that include them
 * share one definition.
 */
#pragma once
// The texts of the table types and their button lists.

#include <QString>

namespace TtMsg {

inline constexpr char16_t FileInUse[] = u"Файл '%1' уже используется";                                 // 15017
inline constexpr char16_t ImportCaption[] = u"Импорт описания типа таблицы  (Файл: %1)";               // 15028
inline constexpr char16_t ListCaption[] = u"Типы таблиц  (Файл: %1)";                                  // 15029
inline constexpr char16_t NoType[] = u"Нет описания типа таблицы с именем '%1'";                       // 15030
inline constexpr char16_t NameTaken[] = u"Имя '%1' уже используется.\nВведите другое имя!";            // 15031

inline constexpr char16_t ErrorCaption[] = u"Менеджер типов таблиц";

// Ends in a space, and NoButtonHandlerTask has one on both sides, so names can be appended
// directly without running into the words.
inline constexpr char16_t NoButtonHandler[] = u"Для этой кнопки не предусмотрена обработка\nв табличной форме ";
inline constexpr char16_t NoButtonHandlerTask[] = u" задачи ";

// The standard buttons: identifier, hint, glyph resource.
struct TStdButton {
    const char16_t* Id;
    const char16_t* Hint;
    const char16_t* Bitmap;
};
inline constexpr TStdButton StdButtons[] = {
    {u"MEMO", u"Многострочный текст", u"BM_MEMO"},
    {u"XFILE", u"Файл...", u"BM_XFILE"},
    {u"MOVE_TO", u"В другую группу", u"BM_MOVE_TO"},
    {u"COND_DRAW", u"Раскраска строк", u"BM_COND_DRAW"},
};

inline constexpr char16_t StdButtonsCaption[] = u"Стандартные кнопки";
inline constexpr char16_t IdHeader[] = u"Идентификатор";
inline constexpr char16_t HintHeader[] = u"Подсказка";

inline constexpr char16_t KeyRestrictionError[] = u"Ошибка настройки ограничения по ключу!";

// No length is passed, so the text must end in a zero character.
inline QString Text(const char16_t* text) { return QString::fromUtf16(text); }

}  // namespace TtMsg
