/*
 * Holds the Russian message texts as UTF-16 literals, one shared inline object per name however
 * many units include it. Many are pieces, not whole messages: a piece ending in a colon or blank
 * expects a value after it, and one beginning with a line break can be added to text already
 * gathered. The blanks and breaks at the edges are therefore part of the wording.
 */
#pragma once
// The parameter database's own texts, each kept here once.

namespace CfgDBText {
inline constexpr char16_t UnknownParam[] = u"Неизвестный конфигурационный параметр: ";
inline constexpr char16_t NotLoaded[] = u"Отсутствует или повреждена база конфигурации!";
// The leading line break lets this piece, FieldMissing, FieldBadFormat and CannotOpenTable be
// chained, giving one finding per line.
inline constexpr char16_t BadTableAlias[] = u"\nНеверно описана таблица с псевдонимом ";
inline constexpr char16_t FieldMissing[] = u"\nНе найдено поле ";
inline constexpr char16_t FieldBadFormat[] = u"\nНеверный формат поля ";
inline constexpr char16_t CannotOpenTable[] = u"\nНе удалось открыть таблицу с псевдонимом ";
inline constexpr char16_t DatabaseTooNew[] =
    u"\nС этой базой данных можно работать только\nиспользуя комплект поставки версии не ниже ";
// Ends in an empty line, so a question such as AskRestructure or AskQuit joined to it stands as
// its own paragraph.
inline constexpr char16_t OutdatedStructure[] =
    u"База данных имеет устаревшую структуру\nи нуждается в реструктуризации.\n\n"
    u"Без проведения реструктуризации выполнение\nнекоторых операций может быть невозможным.\n\n";
inline constexpr char16_t AskRestructure[] = u"Провести реструктуризацию прямо сейчас?";
inline constexpr char16_t AskQuit[] =
    u"Завершить работу программы для перезапуска\nпользователем, имеющим права администратора?";
inline constexpr char16_t SecondDefinition[] = u"В задаче уже зарегистрирована одна копонента TCfgDBdef!";
inline constexpr char16_t BadEncodeVer[] =
    u"Ошибочное обращение к функции EncodeVer\nНеверно задан номер конфигурационной переменной.";
inline constexpr char16_t BadDecodeVer[] =
    u"Ошибочное обращение к функции DecodeVer\nНеверно задан номер конфигурационной переменной.";
// The rejected version text fits between this piece and BadProgramVersionTail, whose line break
// starts the second sentence.
inline constexpr char16_t BadProgramVersion[] = u"Неверно задан номер версии программы: ";
inline constexpr char16_t BadProgramVersionTail[] = u"\nРабота программы невозможна.";
inline constexpr char16_t NoVersion[] = u"нет";
inline constexpr char16_t ReadingConfig[] = u"Чтение конфигурации...";
inline constexpr char16_t ParamGroup[] = u"Параметры конфигурации";
inline constexpr char16_t ChooserCaption[] = u"Зарегестрированные параметры конфигурации";
inline constexpr char16_t ChooserHeader[] = u"Обозначение";
inline constexpr char16_t MinVersionCaption[] = u"Одиночный вызов";
inline constexpr char16_t StructVersionCaption[] = u"Массовая операция";
inline constexpr char16_t SpreadingChanges[] = u"Изменение конфигурации...";
inline constexpr char16_t NotSpread[] = u"Не распространены значения: ";
inline constexpr char16_t MassOperationsLater[] = u"Команда пока недоступна";
}  // namespace CfgDBText
