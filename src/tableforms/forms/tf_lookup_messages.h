/*
 * Null-terminated UTF-16 literals hold the captions, and LookupMessage turns one into a QString
 * where a widget needs it. As inline constants they can be included by several sources and still
 * be one object each.
 */
#pragma once
// The texts of the reference-book look-up window, each kept here once.

#include <QString>

namespace LookupText {
inline constexpr char16_t PrefixLabel[] = u"Префикс:";
inline constexpr char16_t SortLabel[] = u"Сорт:";
// The closing bar is part of the text and reaches the caller with it.
inline constexpr char16_t SortHint[] = u"Сортировка|";
inline constexpr char16_t FindLabel[] = u"Поиск:";
inline constexpr char16_t OkButton[] = u"Выбрать";
inline constexpr char16_t CancelButton[] = u"Отменить";
// The leading space belongs to the caption, so a comparison with the button's text must include
// it.
inline constexpr char16_t EditButton[] = u" Правка";
inline constexpr char16_t Help[] = u"Справка";
inline constexpr char16_t FindFirst[] = u"Сначала";
inline constexpr char16_t FindNext[] = u"Следующий";

inline constexpr char16_t FixColumnItem[] = u"Фиксация колонки";
inline constexpr char16_t FindItem[] = u"Поиск...";
inline constexpr char16_t FindNextItem[] = u"Поиск следующего";
inline constexpr char16_t SortItem[] = u"Сортировка...";
inline constexpr char16_t RefreshItem[] = u"Обновить";
inline constexpr char16_t EditItem[] = u"Редактировать";
inline constexpr char16_t NewRecordItem[] = u"Экранная форма для новой записи";
inline constexpr char16_t ScreenFormItem[] = u"Экранная форма для текущей строки";

// Ends in a space, so a name appended directly reads as "Справочник: " plus the name.
inline constexpr char16_t CaptionHead[] = u"Справочник: ";
inline constexpr char16_t ViewScreenForm[] = u"Просмотр в экранной форме";
inline constexpr char16_t ViewTableForm[] = u"Просмотр в табличной форме";
inline constexpr char16_t EditTableForm[] = u"Редактировать в табличной форме";
// The view and edit wordings come in pairs; a change to one usually needs the same change in its
// partner.
inline constexpr char16_t ViewCaption[] = u"Просмотр справочника";
inline constexpr char16_t EditCaption[] = u"Правка справочника";
inline constexpr char16_t RecordNotFound[] = u"Запись для корректировки не найдена";
}  // namespace LookupText

// No length is passed, so the conversion runs to the terminating zero: the text must be
// null-terminated, as the literals above are. Each call builds a new string.
inline QString LookupMessage(const char16_t* text) { return QString::fromUtf16(text); }
