/*
 * Holds the fixed Russian texts of the document register as zero-terminated UTF-16 constants,
 * which Text turns into a QString when one is needed. Complete messages stand beside fragments
 * that have to be joined with a name, a field type or a diagnosis. The spaces, colons and line
 * breaks at the ends of the fragments are therefore part of the wording and must survive an edit.
 */
#pragma once
// The texts of the document-register class of procedures.

#include <QString>

namespace ReestrMsg {
inline constexpr char16_t InitFailed[] = u"Ошибка инициализации реестра документов с типом ";
inline constexpr char16_t NoDatePlace[] = u"Нет элемента, связанного с датой документа";
inline constexpr char16_t NoNumberPlace[] = u"Нет элемента, связанного с номером документа";
inline constexpr char16_t NoIdPlace[] = u"Нет элемента, связанного с уникальным ключом документа";
inline constexpr char16_t Closed[] = u"Источник данных закрыт";
inline constexpr char16_t UnknownElement[] = u"Неизвестный элемент массива";
inline constexpr char16_t NoPlaceField[] = u"С элементом массива не связано поле таблицы: ";
inline constexpr char16_t NoIndex[] = u"Не найден индекс ";
inline constexpr char16_t NoOrder[] = u"Нет такой сортировки... ";
inline constexpr char16_t NoUniqueKey[] =
    u"Реестр не может использоваться в качестве справочника, так как не имеет уникального ключа";
inline constexpr char16_t ChosenNotFound[] = u"Выбранный документ не найден в реестре";
inline constexpr char16_t NoBooks[] = u"Работа с книгами продаж и покупок\nв данной задаче не предусмотрена";
inline constexpr char16_t NoSettlements[] = u"Команда пока недоступна: взаиморасчеты";
inline constexpr char16_t TypeRequired[] = u"Не задан тип документа!";
inline constexpr char16_t UnknownType[] = u"Неизвестный тип документа";
// Ends in a line break, so that a place name such as TempMPlace starts on a line of its own.
inline constexpr char16_t TempMHead[] =
    u"Документ имеет товарный раздел упрощенного формата,\nоднако в его массиве общих мест отсутствует элемент\n";
inline constexpr char16_t TempMPlace[] = u"\"Товарный раздел/Поле связи\"";
// The three BadField pieces enclose the element name and the field type and end ready for the
// diagnosis; BadFieldMiddle brings its own line break.
inline constexpr char16_t BadFieldHead[] = u"С элементом массива общих мест ";
inline constexpr char16_t BadFieldMiddle[] = u"\nсвязано поле недопустимого типа: ";
inline constexpr char16_t BadFieldTail[] = u".\nДиагностика: ";
inline constexpr char16_t NoNumber[] = u"В массиве общих мест отсутствует номер документа!";
inline constexpr char16_t NoDate[] = u"В массиве общих мест отсутствует дата документа!";
inline constexpr char16_t NoNumberField[] = u"В таблице реестра нет поля номера документа";
inline constexpr char16_t DelProvWait[] = u"Удаление проводки";

// Reads up to the terminating zero and builds a new QString on each call.
inline QString Text(const char16_t* text) { return QString::fromUtf16(text); }
}  // namespace ReestrMsg
