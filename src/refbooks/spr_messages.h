/*
 * Holds the Russian texts that the handlers and row rules of the reference books show or throw, as
 * UTF-16 constants. Many are fragments joined at run time, so their leading and trailing spaces,
 * line feeds and full stops belong to the wording and must survive an edit.
 */
#pragma once
// The texts of the reference books' handlers and row rules.

namespace SprMsg {

inline constexpr char16_t OplataCaption[] = u"Справка о взаиморасчетах";
inline constexpr char16_t OplataNoPartner[] = u"Сначала задайте код партнера!";
inline constexpr char16_t OplataNotAvailable[] = u"Команда пока недоступна: взаиморасчеты";

// Ends in a line feed because the department check's own message follows directly.
inline constexpr char16_t NewRowRefused[] = u"Такая новая запись не может быть сохранена:\n";
inline constexpr char16_t ChangedRowRefused[] = u"Изменения в записи не могут быть сохранены:\n";
inline constexpr char16_t DolgnCodeRequired[] = u"Код должности должен быть заполнен";

inline constexpr char16_t NotNumeric[] = u"Тип значения должен быть числовым";
inline constexpr char16_t FormulaHead[] = u"Формула:  ";
// Written so by the package; kept as it is.
inline constexpr char16_t ErrorPosition[] = u"Позицияя ошибки:  ";

inline constexpr char16_t EmptyStartDate[] = u"Пустая дата создания не может быть принята:\n";
// The date fragments join as state, DateWord, event, DateRefused: "Введенная дата создания не
// может быть принята:".
inline constexpr char16_t DateEmpty[] = u"Пустая";
inline constexpr char16_t DateEntered[] = u"Введенная";
inline constexpr char16_t DateWord[] = u" дата ";
inline constexpr char16_t DateStart[] = u"создания";
inline constexpr char16_t DateEnd[] = u"упразднения";
inline constexpr char16_t DateRefused[] = u" не может быть принята:\n";
inline constexpr char16_t SubcodRefused[] = u"Изменение подчинения не может быть принято:\n";
inline constexpr char16_t DNumRefused[] = u"Введенный официальный номер не может быть принят:\n";

inline constexpr char16_t CachedKeyHead[] = u"В режиме кэширования ";
inline constexpr char16_t CachedKeyTabN[] = u"табельный номер";
inline constexpr char16_t CachedKeyCode[] = u"этот код";
inline constexpr char16_t CachedKeyTail[] = u"\nможно менять только в новой строке";

inline constexpr char16_t PrepareDelete[] = u"Подготовка к удалению...";
// Opens with the full stop that closes the sentence built from the rule's text.
inline constexpr char16_t DeleteForbidden[] = u".\nУдаление запрещено";

}  // namespace SprMsg
