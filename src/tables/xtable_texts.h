#pragma once
// The texts of the extended table's structure check, its database-error translation and its
// table and index DDL, each kept once.

namespace XTableText {
// Structure check.
inline constexpr char16_t CreateNewTable[] = u"\n\nСоздать новую таблицу?";
inline constexpr char16_t StruErrCaption[] = u"Ошибка открытия таблицы";
inline constexpr char16_t StruErrMessage[] = u"Структура существующей таблицы отличается от ее описания в шаблоне!";
inline constexpr char16_t StruErrVersionTail[] = u"\nРеструктуризация таблицы привела бы к изменению версии базы данных.";
inline constexpr char16_t StruErrDetails[] = u"Подробности:";
inline constexpr char16_t StruErrRestruct[] = u"Изменить структуру таблицы";
inline constexpr char16_t StruErrCancel[] = u"Отменить";
inline constexpr char16_t StruErrExit[] = u"Выход";

// Database-error translation.
inline constexpr char16_t TablePrefix[] = u"Таблица ";
inline constexpr char16_t RecordChanged[] = u"Запись была изменена другим пользователем!";
inline constexpr char16_t RecordDeleted[] = u"Запись была удалена другим пользователем!";
inline constexpr char16_t IdentityField[] = u"Нельзя изменять автоинкрементное поле!";
inline constexpr char16_t KeyViolation[] = u"Нарушение уникальности ключа";
inline constexpr char16_t IndexViolation[] = u"Нарушение уникальности индекса ";
inline constexpr char16_t PrimaryViolation[] = u"Нарушение первичного ключа!";
inline constexpr char16_t ReadOnlyField[] = u"Нельзя изменять поле 'только для чтения'!";
inline constexpr char16_t NoIndex[] = u"Отсутствует индекс!";
inline constexpr char16_t TableReadOnly[] = u"Таблица открыта только для чтения!";
inline constexpr char16_t SqlError[] = u"Ошибка в SQL-выражении!";

// Table creation and index DDL.
inline constexpr char16_t OnlyVersion11[] = u"Эту таблицу можно создавать только в 11 версии";
inline constexpr char16_t IndexCreateFailed[] = u"Ошибка создания индекса.\n";
inline constexpr char16_t IndexDropFailed[] = u"Ошибка удаления индекса.\n";
inline constexpr char16_t IndexListFailed[] = u"Ошибка создания списка индексов.\n";
// Metadata changes that only an administrator makes, with what the audit log records.
inline constexpr char16_t AdminOnlyCreate[] = u"Создавать таблицы и индексы может только администратор";
inline constexpr char16_t ConfirmScript[] = u"Создать таблицу '%1' по скрипту описания?\n\n%2";
inline constexpr char16_t LogScriptCreated[] = u"Создана по скрипту таблица ";
inline constexpr char16_t LogIndexesCreated[] = u"Созданы заново индексы таблицы ";
// A table with rows is never replaced by a new empty one.
inline constexpr char16_t TableHasRows[] = u"таблица с таким именем уже есть в базе и содержит записи";

// Deleting a record.
inline constexpr char16_t DeletedRecordMissing[] = u"Не удалось найти удаляемую запись";
}  // namespace XTableText
