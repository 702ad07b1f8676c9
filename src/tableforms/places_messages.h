/*
 * Holds the user texts as constant UTF-16 arrays that PlaceMessage turns into QString when they
 * are needed. Some are whole messages, others are pieces around a name or a number, so their
 * spaces, colons and line breaks at the ends are part of the wording.
 */
#pragma once
// The common places' own user texts, kept once each.

#include <QString>

namespace PlaceText {
inline constexpr char16_t NoGroupCaption[] = u"<нет названия>";
// The missing name follows the colon; EMesto adds it in quotes.
inline constexpr char16_t NoElement[] = u"В массиве общих мест отсутствует элемент: ";
// This refusal and the next two share their second sentence and differ in the cause: filter
// condition, key restriction or filter expression.
inline constexpr char16_t FilterRefused[] =
    u"Данные не удовлетворяют условию фильтрации.\nВ этом случае сохранение производить нельзя";
inline constexpr char16_t KeyRefused[] =
    u"Данные не удовлетворяют ограничению по ключу.\nВ этом случае сохранение производить нельзя";
inline constexpr char16_t FilterExprRefused[] =
    u"Данные не удовлетворяют выражению фильтра.\nВ этом случае сохранение производить нельзя";
inline constexpr char16_t FreeFieldsCaption[] = u"Свободные поля таблицы";
inline constexpr char16_t WrongPlaceHead[] = u"Для поля ";
// Goes between two names after WrongPlaceHead, hence a space at both ends.
inline constexpr char16_t WrongPlaceMiddle[] = u" неверное наименование места в массиве: ";
inline constexpr char16_t CannotOpenTable[] = u"Не открыть таблицу: ";
inline constexpr char16_t BuildSmartNoTable[] = u"Не задана таблица при вызове функции BuildSmart";
inline constexpr char16_t BuildSmartNoXTable[] = u"Не задана таблица TXTable при вызове функции BuildSmart";
inline constexpr char16_t LoadSmartNoTable[] = u"Не задана таблица при вызове функции LoadSmart";
inline constexpr char16_t EnterValue[] = u"Введите значение";
inline constexpr char16_t NoTableForm[] = u"(нет)";
// Ends with a line break so that the name appended to it starts on its own line.
inline constexpr char16_t NoModule[] = u"Не загрузить модуль, необходимый для выполнения операции:\n";
inline constexpr char16_t NoFunction[] = u"Не найдена функция\n";
inline constexpr char16_t BadDataRequest[] = u"Неверный код запроса к функции данных документа: ";
inline constexpr char16_t NoOperation[] = u"Эта операция в данном модуле не предусмотрена!";
inline constexpr char16_t NoProcedure[] = u"Не найдена необходимая бизнес-процедура ";
inline constexpr char16_t ProcedureError[] = u"Ошибка в процедуре ";
inline constexpr char16_t NewNumberQuestion[] = u"Подобрать номер документа заново?";
// The rate goes between this head and the tail, which begins with a space.
inline constexpr char16_t RateQuestionHead[] = u"Для новой даты курс должен быть ";
inline constexpr char16_t RateQuestionTail[] = u" руб. Изменить?";
inline constexpr char16_t Yes[] = u"Да";
inline constexpr char16_t No[] = u"Нет";
inline constexpr char16_t WrongValueType[] = u"Неверный тип значения!";
inline constexpr char16_t CannotAddBase[] = u"Не добавить базовое место!";
inline constexpr char16_t CannotOpenMasob[] = u"Не открыть файл \"MASOB.DAT\"\nНе добавить базовое место!";
inline constexpr char16_t CannotDeletePlace[] = u"Не удалить место!";
// A place or a group whose record the store refused (followed by its full name or code).
inline constexpr char16_t PlaceNotStored[] = u"Файл \"MASOB.DAT\" недоступен, место не записано: ";
inline constexpr char16_t GroupNotStored[] = u"Файл \"MASOB.DAT\" недоступен, группа не записана: ";
inline constexpr char16_t TotalSqlSelectOnly[] = u"Итог по SQL допускает только выражение SELECT";
}  // namespace PlaceText

// The arrays are plain char16_t pointers to an expression, so they must pass through here before
// "+" can join them with other text. The conversion reads up to the terminating zero, which string
// literals have.
inline QString PlaceMessage(const char16_t* text) { return QString::fromUtf16(text); }
