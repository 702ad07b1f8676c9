/*
 * Holds the fixed texts as UTF-16 constants and turns one into a QString on request, so nothing is
 * converted until a dialog asks for it.
 */
#pragma once
// The user texts of the template parameter dialogs, kept once each.

#include <QString>

namespace AnyParamsText {
inline constexpr char16_t CreateCaption[] = u"Параметры";
inline constexpr char16_t ListGroup[] = u" Список параметров ";
inline constexpr char16_t PropsGroup[] = u" Свойства параметра ";
inline constexpr char16_t NameLabel[] = u"Имя:";
inline constexpr char16_t TypeLabel[] = u"Тип:";
inline constexpr char16_t ValueLabel[] = u"Значение:";
inline constexpr char16_t DescLabel[] = u"Описание:";
inline constexpr char16_t NewButton[] = u"Новый";
inline constexpr char16_t DeleteButton[] = u"Удалить";
// Used by both dialogs; in the definition dialog CloseButton replaces it after the first change.
inline constexpr char16_t CancelButton[] = u"Отмена";
inline constexpr char16_t CloseButton[] = u"Закрыть";
inline constexpr char16_t NewName[] = u"NEW_PARAM";
// The parameter name goes between this and DeleteTail; the spaces around it belong to the two
// pieces.
inline constexpr char16_t DeleteHead[] = u"Удалить параметр ";
inline constexpr char16_t DeleteTail[] = u" ?";
inline constexpr char16_t Attention[] = u"Внимание !";
inline constexpr char16_t DuplicateName[] = u"Параметр с таким именем уже существует";
inline constexpr char16_t BlankName[] = u"Имя параметра не может быть пустым";
inline constexpr char16_t AskCaption[] = u"Заполнение параметров";
inline constexpr char16_t NameColumn[] = u"Наименование параметра";
inline constexpr char16_t ValueColumn[] = u"Значение параметра";
inline constexpr char16_t OkButton[] = u"ОК";
// The type names by type code: 0 to 3 are offered for a new parameter, 8 is an integer.
inline constexpr const char16_t* TypeNames[] = {u"Числовой", u"Символьный", u"Дата", u"Логический"};
// Same word as entry 0 of TypeNames, kept apart because the integer's code lies outside that
// table.
inline constexpr char16_t IntegerType[] = u"Числовой";
inline constexpr char16_t UnknownType[] = u"Неизвестный";
}  // namespace AnyParamsText

// No length is passed, so the text must end in a zero character, as the literals above do.
inline QString AnyParamsMessage(const char16_t* text) { return QString::fromUtf16(text); }
