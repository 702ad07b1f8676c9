/*
 * Supplies the texts of transaction prompts, of new-identifier errors and settings, and of collect
 * filter errors, plus the two notice words for table forms. The notices are compared as commands
 * rather than shown, so their spelling is a contract with the receiver, while the other texts are
 * for people.
 */
#pragma once
// The texts of the table-state and transaction scopes and of the new-identifier service, each
// kept here once.

#include <QString>

namespace DbScopeText {
// Transaction notices for the open table forms; never sent to a server.
inline constexpr char16_t CommitNotice[] = u"commit tran";
inline constexpr char16_t RollbackNotice[] = u"rollback tran";

inline constexpr char16_t ListIndexOutOfBounds[] = u"List index out of bounds";
// Asks whether to roll back, so it needs an answer; TransactionStarted states the same fact
// without a question.
inline constexpr char16_t TransactionStartedAskRollback[] = u"Транзакция уже стартовала.Отменить изменения ?";
inline constexpr char16_t TransactionStarted[] = u"Транзакция уже стартовала.";
inline constexpr char16_t ConfirmCaption[] = u"Подтверждение";
inline constexpr char16_t AskSaveChanges[] = u"Сохранить изменения в базе данных?";
// The trailing colon and space leave room for the rejected value.
inline constexpr char16_t BadAddLockMode[] = u"Неверное значение параметра функции add_lock: ";
inline constexpr char16_t NoMainDatabase[] = u"Нет соединения с основной базой данных";

// New-identifier service
inline constexpr char16_t UnknownServer[] = u"Неизвестный сервер БД!";
inline constexpr char16_t IdOutOfRange[] =
    u"Значение нового ID вышло за пределы диапазона. Обратитесь к системному администратору.";
inline constexpr char16_t WaitTimedOut[] = u"Истекло время ожидания освобождения ресурса.";
inline constexpr char16_t NoQueryGetAndInc[] = u"Нет запроса с псевдонимом GET_AND_INC";
// Ends with a full stop and a line break so that a consequence, such as NoDocumentCorrection or
// NoDocumentAdding, can follow on its own line.
inline constexpr char16_t NoQueryGetAndIncLine[] = u"Нет запроса с псевдонимом GET_AND_INC.\n";
inline constexpr char16_t NoDocumentCorrection[] = u"Корректировка документа будет невозможна";
inline constexpr char16_t NoDocumentAdding[] = u"Добавление документов будет невозможно";
// %1 is the table and %2 the database; the numbers, not the order in the sentence, decide which
// argument goes where.
inline constexpr char16_t TableNotDescribed[] = u"Таблица '%1' базы данных '%2' не описана в словаре таблиц";
inline constexpr char16_t FieldNotDescribed[] = u"В описании таблицы '%1' нет поля '%2'";
// Captions of the service's settings in the parameter database.
inline constexpr char16_t RangeBeginCaption[] = u"Начало диапазона новых идентификаторов (ID)";
inline constexpr char16_t RangeEndCaption[] = u"Конец диапазона новых идентификаторов (ID)";
// The unit is seconds, as the caption tells the user.
inline constexpr char16_t TimeOutCaption[] = u"Время ожидания освобождения счетчика ID, сек.";
inline constexpr char16_t CollectFilterError[] = u"Ошибка в условии фильтра функции сбора: ";
inline constexpr char16_t CollectFilterNotLogical[] = u"Условие фильтра в функции сбора имеет не логический тип";
}  // namespace DbScopeText

inline QString DbScopeMessage(const char16_t* text) { return QString::fromUtf16(text); }
