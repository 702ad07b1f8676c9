#pragma once
// The texts of the table creation DDL and of the Oracle and InterBase table objects, each
// kept once.

namespace DdlText {
// Server DDL of a description.
inline constexpr char16_t NoFields[] = u"В описании таблицы '%s' нет полей";
inline constexpr char16_t UnknownFieldKind[] = u"Поле %1 в описании таблицы '%2' имеет неизвестный вид %3";

// Object labels of the existence tests; the InterBase ones are followed by a blank.
inline constexpr char16_t LabelTable[] = u"Таблица";
inline constexpr char16_t LabelTrigger[] = u"Триггер";
inline constexpr char16_t LabelSequence[] = u"Последовательность";
inline constexpr char16_t LabelIndex[] = u"Индекс";
inline constexpr char16_t LabelView[] = u"Представление";
inline constexpr char16_t LabelObject[] = u"Объект";
inline constexpr char16_t LabelGenerator[] = u"Генератор ";
inline constexpr char16_t LabelViewOrTable[] = u"Представление или таблица ";
inline constexpr char16_t LabelConstraint[] = u"Consraint";
inline constexpr char16_t WithName[] = u" с именем ";
inline constexpr char16_t IsMissing[] = u" отсутствует в базе.";
inline constexpr char16_t IsPresent[] = u" уже есть в базе.";
// Followed by 'USER_OBJECTS' on Oracle.
inline constexpr char16_t CannotOpenSystemTable[] = u"Невозможно открыть системную таблицу ";
inline constexpr char16_t UserObjects[] = u"'USER_OBJECTS'";

// Refusals of the creation.
inline constexpr char16_t OracleObjectTaken[] = u"объект с таким именем уже есть в базе";
inline constexpr char16_t IBTableTaken[] = u"таблица с таким именем уже есть в базе";
inline constexpr char16_t AutoIncMustCreate[] = u"При создании таблицы с поддержкой автоинкремента\nнеобходимо создать ";
inline constexpr char16_t WhatSequence[] = u"последовательность ";
inline constexpr char16_t WhatTrigger[] = u"триггер ";
inline constexpr char16_t WhatGenerator[] = u"генератор ";
inline constexpr char16_t ObjectTakenTail[] = u",\nно объект с таким именем уже есть в базе.";
inline constexpr char16_t GeneratorTakenTail[] =
    u",\nно генератор с таким именем уже есть в базе.\n   Для удаления генератора нажмите кнопку УДАЛИТЬ ТАБЛИЦУ ";

// The questions of switching the auto-increment on.
inline constexpr char16_t ForTable[] = u"Для таблицы ";
inline constexpr char16_t IsMissingLine[] = u" отсутствует\n";
inline constexpr char16_t GeneratorServes[] = u",обеспечивающая инкремент.\nСоздать?";
inline constexpr char16_t TriggerServes[] = u",обеспечивающий инкремент.\nСоздать?";

// Dropping an Oracle table.
inline constexpr char16_t TableDropped[] = u"Таблица успешно удалена";
inline constexpr char16_t WizardCaption[] = u"Мастер таблиц";

// The table manager's operations on physical tables.
inline constexpr char16_t UnknownTableDriver[] = u"Неизвестный драйвер таблицы";
inline constexpr char16_t DropOnlyVersion11[] = u"Эту таблицу можно удалять только в 11 версии";
inline constexpr char16_t TableInUse[] = u"Таблица открыта другим пользователем";
inline constexpr char16_t NoPrimaryIndex[] = u"Нет первичного индекса в описании таблицы ";

// A grant the server refused: the creation stands.
inline constexpr char16_t GrantRefused[] = u"Сервер не выдал роли AUTHEN_TRAMIN_USER права на %1:\n%2";
}  // namespace DdlText
